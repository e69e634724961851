/*
 * Thin adapters that turn QWindow pointers into X11 window ids and pass each request to the
 * service taken from OwnWindows. Each call fetches the service first and returns false when it is
 * null. Otherwise the service's boolean result comes back unchanged, and a window without a native
 * handle is sent as id 0.
 */
#include "tovra/x11/window_hints.h"

#include <QGuiApplication>
#include <QWindow>

#include "tovra_linux/x11/own/own_window_service.h"

namespace tovra::x11 {

namespace {

// The native window id, or 0 when the window has no native window yet.
quint32 native_of(QWindow* window) {
  // Checking handle() first keeps winId() from being called on a window with no platform window,
  // since winId() would create one.
  if (!window || !window->handle()) return 0;
  return static_cast<quint32>(window->winId());
}

}  // namespace

// nativeInterface yields null under any non-X11 platform plugin.
bool available() { return qApp && qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr; }

bool set_on_every_desktop(const OwnWindows& own_windows, QWindow* window) {
  auto* own = own_windows.service();
  return own && own->set_on_every_desktop(native_of(window));
}

bool skip_taskbar_and_pager(const OwnWindows& own_windows, QWindow* window) {
  auto* own = own_windows.service();
  return own && own->skip_taskbar_and_pager(native_of(window));
}

bool raise(const OwnWindows& own_windows, QWindow* window) {
  auto* own = own_windows.service();
  return own && own->raise(native_of(window));
}

bool stack_below(const OwnWindows& own_windows, QWindow* window, const std::vector<QWindow*>& above) {
  auto* own = own_windows.service();
  if (!own) return false;
  std::vector<quint32> ids;
  for (QWindow* other : above) {
    // Windows with no native id are dropped, so a list holding only such windows reaches the
    // service empty.
    if (const auto id = native_of(other)) ids.push_back(id);
  }
  return own->stack_below(native_of(window), ids);
}

bool compositing(const OwnWindows& own_windows) {
  auto* own = own_windows.service();
  return own && own->compositing().state().active;
}

bool request_blur_behind(const OwnWindows& own_windows, QWindow* window) {
  auto* own = own_windows.service();
  return own && own->request_blur_behind(native_of(window));
}

bool follow_destruction(const OwnWindows& own_windows, QWindow* window, std::function<void()> destroyed) {
  auto* own = own_windows.service();
  return own && own->follow_destruction(native_of(window), std::move(destroyed));
}

}  // namespace tovra::x11
