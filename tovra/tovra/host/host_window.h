#pragma once
// The program's top-level windows and how they are requested: a title, a size, an
// optional position and the window attributes, created on a later turn of the loop.
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "tovra/x11/own_windows.h"
#include "tovra_core/runtime/app.h"

namespace tovra::windows {

struct WindowAttributes {
  bool decorated = true;
  bool resizable = true;
  bool activated = true;      // takes the keyboard focus when shown
  bool every_desktop = false; // shown on every desktop
  bool shadow = true;
  bool visible = true;        // shown at creation
  bool always_on_top = false;
  bool transparent = false;   // only what the content paints is seen
  // Stays above a focused full-screen window too. Window managers put a focused
  // full-screen window above every "always on top" one, so on X11 such a window is
  // left unmanaged (override-redirect) and keeps its stacking itself.
  bool above_full_screen = false;
};

// The panel windows' attributes: no frame, never activated, on every desktop, above
// other windows (full-screen ones included), transparent, shown at once.
inline constexpr WindowAttributes panel_attributes{false, false, false, true, true, true, true, true, true};

class HostWindow final : public QWidget {
 public:
  HostWindow(const std::string& title, const WindowAttributes& attributes);

  // Runs instead of closing when the user or the window manager asks to close the
  // window; with no callback such a request is ignored.
  void set_close_requested(std::function<void()> callback) { close_requested_ = std::move(callback); }
  // Closes the window for good (the overlay operations refuse it from now on) and
  // deletes it on a later turn.
  void close_now();
  bool closed() const { return closed_; }
  const WindowAttributes& attributes() const { return attributes_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WindowAttributes attributes_;
  std::function<void()> close_requested_;
  bool closed_ = false;
};

// The window, or the shell's description of why it could not be made.
using WindowResult = std::variant<HostWindow*, std::string>;

// True when the application can open windows at all (a windowing platform with at
// least one screen), and the tests do not withhold them.
bool can_open_windows();

// While true, `can_open_windows` answers false, as on a host without a windowing
// platform. False in the program; the tests set it to drive that path.
bool& windows_withheld();

// Titles of windows that the window system is to refuse: `request_window` answers
// `refused_window_text` for them instead of making a window. Empty in the program; the
// tests fill it to drive the paths where a window cannot be made.
std::set<std::string>& refused_window_titles();
inline constexpr const char* refused_window_text = "the window system refused the window";

// Requests a window. The request returns at once; on the next turn of the loop the
// window is created at `position` (or where the window manager puts it) with the size
// and attributes, given the service for our own windows (x11::attach), and `done`
// receives it, or an error text when no native window could be made. `done` is not
// called when the returned Task is dropped first.
tovra_core::runtime::Task request_window(tovra_core::runtime::App& app, x11::OwnWindows own, std::string title,
                                         std::optional<QPoint> position, QSize size, WindowAttributes attributes,
                                         std::function<void(WindowResult)> done);

}  // namespace tovra::windows
