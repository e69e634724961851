/*
 * An application-wide event filter watches each undecorated HostWindow. On its first show, move or
 * resize, the window gets a numbered title from a running counter, for example the prefix followed
 * by 1, then 2. Each such event then passes the window's position to OwnWindows under that title,
 * and OwnWindows forgets the title when the window is destroyed.
 */
#include "tovra/sway/own_window_placement.h"

#include <QCoreApplication>
#include <QEvent>

#include "tovra/host/host_window.h"

namespace tovra::sway {

OwnWindowPlacement::OwnWindowPlacement(tovra_linux::sway::OwnWindows& own) : own_(own) {
  QCoreApplication::instance()->installEventFilter(this);
}

OwnWindowPlacement::~OwnWindowPlacement() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool OwnWindowPlacement::eventFilter(QObject* object, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
  auto* window = dynamic_cast<windows::HostWindow*>(object);
  if (!window || window->attributes().decorated) return false;
  const QString prefix = QString::fromLatin1(tovra_linux::sway::kOwnTitlePrefix);
  if (!window->windowTitle().startsWith(prefix)) {
    // Before sway maps the window, so that its rules find the title.
    const QString title = prefix + QString::number(next_++);
    window->setWindowTitle(title);
    // The name is copied into the lambda when connecting, so forget needs nothing from the window
    // while it is being destroyed.
    QObject::connect(window, &QObject::destroyed, this, [this, name = title.toStdString()] { own_.forget(name); });
  }
  const QRect frame = window->geometry();
  own_.place(window->windowTitle().toStdString(), {double(frame.x()), double(frame.y())});
  // Returning false lets every event go on to the window as usual.
  return false;
}

}  // namespace tovra::sway
