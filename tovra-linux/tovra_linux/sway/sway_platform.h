#pragma once
// The Linux platform on sway: every display operation of the Platform, written once,
// over the SwaySession's records and sway commands. Outputs are the screens (their
// names are the screens' ids), workspaces the desktops (a workspace numbered n is
// desktop n), windows the views of every workspace, and the scratchpad stands in for
// minimized: a window there is listed as minimized on every desktop, since sway shows
// it on whichever workspace it is called to. Coordinates are sway's layout coordinates
// (logical pixels), which are the model's points; `Screen::scale` is the output's scale.
//
// What sway gives no client: a picture of another window (capture answers nothing and
// the screen-recording permission reads as missing, so previews behave as without
// it), and the global pointer and modifier state (no pointer location, no input or
// modifier observer, so the chords are not armed).
//
// The unread-count badges come from the session bus as on X11, keyed by the desktop
// entry each window's app id names.
//
// When sway does not answer at start every read is empty or absent and every operation
// does nothing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/runtime/app.h"
#include "tovra_linux/linux_platform.h"
#include "tovra_linux/sway/tree/tree.h"

namespace tovra_linux::x11 {
class Badges;
class DesktopEntries;
}

namespace tovra_linux::sway {

class SwaySession;

class SwayPlatform final : public LinuxPlatform {
 public:
  // Connects to the IPC socket at `socket` (SWAYSOCK) and reads it through the App's loop.
  SwayPlatform(tovra_core::runtime::App& app, const std::string& socket);
  ~SwayPlatform() override;

  // The session, for the service that places the program's own windows; null when sway
  // did not answer.
  SwaySession* session() { return session_.get(); }

  std::unique_ptr<Watcher> watcher(ChangeHandler handler) override;
  std::vector<Screen> screens() override;
  std::optional<Point> pointer_location() override;
  std::vector<Space> spaces() override;
  std::uint64_t current_space(const std::string& display) override;
  bool is_current(const Space& space) override;
  bool enable_shortcut(const Space& space) override;
  bool press_shortcut(const Space& space) override;
  std::vector<Application> running_applications() override;
  std::vector<Window> listed_windows(std::int32_t pid) override;
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid) override;
  WindowIds window_ids_by_process() override;
  std::optional<std::uint32_t> window_at(Point point) override;
  BadgeMap badges() override;
  std::optional<Bytes> icon_png(const Application& application, int size) override;
  bool refresh(Window& window) override;
  void refresh_spaces(Window& window) override;
  void set_position(const Window& window, Point origin) override;
  void set_size(const Window& window, double width, double height) override;
  void minimize(const Window& window) override;
  void unminimize(const Window& window) override;
  void leave_fullscreen(const Window& window) override;
  void close(const Window& window) override;
  void focus(const Window& window) override;
  std::optional<Point> grab(const Window& window) override;
  void release(Point point) override;
  void activate(const Application& application) override;
  void quit(const Application& application) override;
  void capturable_windows(tovra_core::runtime::Sender<Targets> answer) override;
  void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                      tovra_core::runtime::Sender<Taken> answer) override;
  std::unique_ptr<Observer> observe_input(InputMask mask, std::function<void(const Input&)> handler) override;
  std::unique_ptr<Observer> observe_modifiers(std::function<void(bool command)> handler) override;
  bool command_held() override;
  bool has_screen_recording() override;
  bool request_screen_recording() override;

 private:
  // The command prefix that picks one container.
  static std::string criteria(std::int64_t id);
  void command_for(const Window& window, const std::string& commands);
  bool floating(const Window& window) const;
  Window to_window(const WindowRecord& record) const;
  std::vector<std::uint64_t> spaces_of(const WindowRecord& record) const;

  std::unique_ptr<SwaySession> session_;  // null when sway did not answer
  std::unique_ptr<x11::DesktopEntries> entries_;
  std::unique_ptr<x11::Badges> badges_;  // null when sway did not answer
  std::optional<std::int64_t> carried_;  // the window a move to another workspace holds
};

}  // namespace tovra_linux::sway
