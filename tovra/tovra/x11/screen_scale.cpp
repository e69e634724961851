/*
 * Finds the Qt device-pixel ratio for a RandR monitor by trying QScreens in three passes: name,
 * then top-left origin, then the primary screen.
 */
#include "tovra/x11/screen_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tovra::x11 {

double screen_scale(const std::string& monitor, const tovra_core::platform::Frame& pixels) {
  if (!qGuiApp) return 1.0;
  const auto screens = QGuiApplication::screens();
  const QString name = QString::fromStdString(monitor);
  for (QScreen* screen : screens) {
    if (screen->name() == name) return screen->devicePixelRatio();
  }
  // The frame's origin is rounded to whole pixels (x 1919.6 becomes 1920) so it can be compared
  // exactly with a QScreen's integer top-left.
  const QPoint origin(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)));
  for (QScreen* screen : screens) {
    if (screen->geometry().topLeft() == origin) return screen->devicePixelRatio();
  }
  if (QScreen* primary = QGuiApplication::primaryScreen()) return primary->devicePixelRatio();
  return 1.0;
}

}  // namespace tovra::x11
