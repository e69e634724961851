/*
 * Declares the macOS implementation of the core Platform interface as one final class with no
 * fields of its own. Answers come back in three shapes: returned values and optionals, a
 * caller-supplied Sender for the two capture requests, and callbacks held by Watcher or Observer
 * objects that the caller owns through unique_ptr. refresh and refresh_spaces take a Window by
 * non-const reference, so they can rewrite the caller's copy in place.
 */
#pragma once
// The core's Platform on macOS: every operation the model asks of the system, made
// through the desktop-access layer.
#include "tovra_core/platform/platform.h"

namespace tovra_macos {

// Marked final, so no subclass can replace these overrides; the aliases only shorten the core
// platform names used in the signatures below.
class MacPlatform final : public tovra_core::platform::Platform {
 public:
  using Application = tovra_core::platform::Application;
  using Window = tovra_core::platform::Window;
  using Space = tovra_core::platform::Space;
  using Point = tovra_core::platform::Point;
  using Duration = tovra_core::runtime::Duration;

  // The one override with an inline body: it always answers MacOS and never calls the system.
  tovra_core::platform::Family family() const override { return tovra_core::platform::Family::MacOS; }
  void bound_waits() override;
  std::unique_ptr<tovra_core::platform::Watcher> watcher(tovra_core::platform::ChangeHandler handler) override;
  std::vector<tovra_core::platform::Screen> screens() override;
  std::optional<Point> pointer_location() override;
  std::vector<Space> spaces() override;
  // Takes a display by its string identifier and answers a 64-bit Space id, the same type a Space
  // carries as its id.
  std::uint64_t current_space(const std::string& display) override;
  bool is_current(const Space& space) override;
  bool enable_shortcut(const Space& space) override;
  bool press_shortcut(const Space& space) override;
  std::vector<Application> running_applications() override;
  std::vector<Window> listed_windows(std::int32_t pid) override;
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid) override;
  tovra_core::platform::WindowIds window_ids_by_process() override;
  // cursor is a non-const reference, so the call can move it forward between successive steps over
  // one process; budget is a Duration handed to each step.
  tovra_core::platform::WalkResult walk_step(std::int32_t pid, std::uint64_t& cursor, Duration budget) override;
  std::optional<std::uint32_t> window_at(Point point) override;
  tovra_core::platform::BadgeMap badges() override;
  std::optional<tovra_core::platform::Bytes> icon_png(const Application& application, int size) override;
  // Answers a bool and takes the Window by non-const reference, so it can both update the caller's
  // copy and report whether it could.
  bool refresh(Window& window) override;
  void refresh_spaces(Window& window) override;
  void set_position(const Window& window, Point origin) override;
  void set_size(const Window& window, double width, double height) override;
  void minimize(const Window& window) override;
  void unminimize(const Window& window) override;
  void leave_fullscreen(const Window& window) override;
  void close(const Window& window) override;
  void focus(const Window& window) override;
  // grab answers an optional Point and release takes a Point, so a point from a successful grab
  // can be handed back to release.
  std::optional<Point> grab(const Window& window) override;
  void release(Point point) override;
  void activate(const Application& application) override;
  void quit(const Application& application) override;
  // Both capture calls return nothing; their results reach the caller only through the Sender it
  // passes in.
  void capturable_windows(tovra_core::runtime::Sender<tovra_core::platform::Targets> answer) override;
  void capture_window(tovra_core::platform::CaptureTarget target, std::uint32_t width, std::uint32_t height,
                      tovra_core::runtime::Sender<tovra_core::platform::Taken> answer) override;
  // The caller owns the returned Observer through unique_ptr; the handler receives each Input by
  // const reference.
  std::unique_ptr<tovra_core::platform::Observer> observe_input(
      tovra_core::platform::InputMask mask, std::function<void(const tovra_core::platform::Input&)> handler) override;
  // Unlike observe_input, this handler receives a single bool named command instead of a full
  // Input.
  std::unique_ptr<tovra_core::platform::Observer> observe_modifiers(std::function<void(bool command)> handler) override;
  bool command_held() override;
  std::optional<std::string> read_default(const std::string& key) override;
  void write_default(const std::string& key, const std::string& value) override;
  bool launches_at_login() override;
  // Answers an optional string rather than a bool; launches_at_login reads the state back
  // separately.
  std::optional<std::string> set_launches_at_login(bool on) override;
  bool is_trusted() override;
  bool request_trust() override;
  bool has_screen_recording() override;
  bool request_screen_recording() override;
  void open_accessibility_settings() override;
  void open_screen_recording_settings() override;
  std::optional<tovra_core::platform::Rgb> accent_color() override;
  bool reduces_motion() override;
  std::unique_ptr<tovra_core::platform::Observer> observe_appearance(std::function<void()> changed) override;
  bool open_url(const std::string& address) override;
  tovra_core::platform::HttpResult http_get(const tovra_core::platform::HttpRequest& request) override;
};

}  // namespace tovra_macos
