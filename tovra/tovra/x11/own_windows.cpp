/*
 * Stores an OwnWindows value as a Qt dynamic property on top-level widgets and reads it back for
 * any widget through its top-level window. service() returns the backend only when Qt runs on its
 * X11 platform, after handing it Qt's XCB connection.
 */
#include "tovra/x11/own_windows.h"

#include <QGuiApplication>
#include <QVariant>

#include "tovra_linux/x11/own/own_window_service.h"

// Lets QVariant hold OwnWindows for setProperty and value<>().
Q_DECLARE_METATYPE(tovra::x11::OwnWindows)

namespace tovra::x11 {

namespace {

// The property of a top-level window that holds its service.
constexpr const char* own_windows_property = "tovra_own_windows";

}  // namespace

tovra_linux::x11::OwnWindowService* OwnWindows::service() const {
  auto* native = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!native || !service_) return nullptr;
  // Given Qt's connection on every call, so callers need no separate setup step.
  service_->use_toolkit(native->connection());
  return service_;
}

void attach(QWidget* window, OwnWindows own) {
  if (window) window->setProperty(own_windows_property, QVariant::fromValue(own));
}

OwnWindows own_windows_of(const QWidget* widget) {
  if (!widget || !widget->window()) return {};
  // A window that was never given a service has no such property, and value<>() then yields an
  // empty OwnWindows.
  return widget->window()->property(own_windows_property).value<OwnWindows>();
}

}  // namespace tovra::x11
