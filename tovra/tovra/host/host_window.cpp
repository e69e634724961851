#include "tovra/host/host_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "tovra/overlay/overlay.h"
#include "tovra/x11/window_hints.h"

namespace tovra::windows {

HostWindow::HostWindow(const std::string& title, const WindowAttributes& attributes)
    : QWidget(nullptr), attributes_(attributes) {
  setWindowTitle(QString::fromStdString(title));
  Qt::WindowFlags flags = Qt::Window;
  if (!attributes.decorated) flags |= Qt::FramelessWindowHint;
  if (!attributes.activated) flags |= Qt::WindowDoesNotAcceptFocus;
  if (attributes.always_on_top) flags |= Qt::WindowStaysOnTopHint;
  if (attributes.above_full_screen && x11::available()) flags |= Qt::X11BypassWindowManagerHint;
  setWindowFlags(flags);
  if (!attributes.activated) setAttribute(Qt::WA_ShowWithoutActivating);
  // An alpha channel on X11 whether or not a compositor runs now, since one may start
  // or stop while the window is open: the backdrop paints opaque and shapes the window
  // while none runs.
  if (attributes.transparent && x11::available()) setAttribute(Qt::WA_TranslucentBackground);
}

void HostWindow::close_now() {
  closed_ = true;
  setProperty(overlay::closed_property, true);
  close();
  // The content goes now, with the entity handles it holds; the window itself is
  // deleted on a later turn.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  deleteLater();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  event->ignore();
  if (close_requested_) close_requested_();
}

std::set<std::string>& refused_window_titles() {
  static std::set<std::string> titles;
  return titles;
}

bool& windows_withheld() {
  static bool withheld = false;
  return withheld;
}

bool can_open_windows() { return !windows_withheld() && qGuiApp && !QGuiApplication::screens().isEmpty(); }

tovra_core::runtime::Task request_window(tovra_core::runtime::App& app, x11::OwnWindows own, std::string title,
                                         std::optional<QPoint> position, QSize size, WindowAttributes attributes,
                                         std::function<void(WindowResult)> done) {
  auto channel = app.channel<WindowResult>([done = std::move(done)](std::optional<WindowResult> result) {
    done(result ? std::move(*result) : WindowResult{std::string("the window request was dropped")});
  });
  auto task = std::move(channel.second);
  app.post([sender = std::make_shared<tovra_core::runtime::Sender<WindowResult>>(std::move(channel.first)),
            own, title = std::move(title), position, size, attributes]() mutable {
    if (refused_window_titles().count(title)) {
      sender->send(std::string(refused_window_text));
      return;
    }
    auto* window = new HostWindow(title, attributes);
    x11::attach(window, own);
    if (position) {
      window->setGeometry(QRect(*position, size));
    } else {
      window->resize(size);
    }
    if (!attributes.resizable) window->setFixedSize(size);
    window->winId();  // creates the native window, so the hints below have a target
    if (!window->windowHandle()) {
      delete window;
      sender->send(std::string("no native window could be created"));
      return;
    }
    if (!attributes.resizable) {
      // The program still moves and resizes the window itself.
      window->setMinimumSize(1, 1);
      window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (attributes.every_desktop) {
      x11::skip_taskbar_and_pager(own, window->windowHandle());
      x11::set_on_every_desktop(own, window->windowHandle());
    }
    if (attributes.visible) window->show();
    sender->send(window);
  });
  return task;
}

}  // namespace tovra::windows
