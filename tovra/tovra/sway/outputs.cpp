/*
 * Every screen Qt knows now is followed, and so is each one added later. The connections use this
 * object as their context, so they end when it is destroyed.
 */
#include "tovra/sway/outputs.h"

#include <QGuiApplication>
#include <QScreen>

namespace tovra::sway {

Outputs::Outputs(tovra_linux::sway::SwaySession& session) : session_(session) {
  for (QScreen* screen : QGuiApplication::screens()) follow(screen);
  // The new screen is followed before the reread, so its later geometry or DPI changes are caught
  // too.
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    follow(screen);
    session_.reread();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { session_.reread(); });
}

void Outputs::follow(QScreen* screen) {
  QObject::connect(screen, &QScreen::geometryChanged, this, [this] { session_.reread(); });
  QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { session_.reread(); });
}

}  // namespace tovra::sway
