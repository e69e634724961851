/*
 * Stubs every Platform call for tests: queries return empty lists, nullopt, false or 0, and
 * actions do nothing. Watchers and observers come back as null pointers, so no change, input or
 * appearance callback is ever made. The capture calls never use their senders, so anything waiting
 * on them gets no answer unless a test overrides them.
 */
#pragma once
  // A Platform that answers every call with nothing. Tests derive from it and override
// only what the behaviour under test asks of the system.
#include "tovra_core/platform/platform.h"

namespace tovra_test {

using namespace tovra_core::platform;
using tovra_core::runtime::Duration;
using tovra_core::runtime::Sender;

// Subclasses override only the calls their test needs, and anything not overridden keeps the empty
// answers below.
class NullPlatform : public Platform {
 public:
  // The application's tests run on Linux desktops; a test of the macOS words overrides it.
  Family family() const override { return Family::Linux; }
  void bound_waits() override {}
  // The null pointer means nothing is watching, so the handler is never called.
  std::unique_ptr<Watcher> watcher(ChangeHandler) override { return {}; }
  std::vector<Screen> screens() override { return {}; }
  std::optional<Point> pointer_location() override { return std::nullopt; }
  std::vector<Space> spaces() override { return {}; }
  // The answer 0 matches what the macOS platform gives for an unknown display.
  std::uint64_t current_space(const std::string&) override { return 0; }
  bool is_current(const Space&) override { return false; }
  bool enable_shortcut(const Space&) override { return false; }
  bool press_shortcut(const Space&) override { return false; }
  std::vector<Application> running_applications() override { return {}; }
  std::vector<Window> listed_windows(std::int32_t) override { return {}; }
  std::optional<std::uint32_t> focused_window_of(std::int32_t) override { return std::nullopt; }
  WindowIds window_ids_by_process() override { return {}; }
  // The cursor passed in is left as it is, and an empty result is returned.
  WalkResult walk_step(std::int32_t, std::uint64_t&, Duration) override { return {}; }
  std::optional<std::uint32_t> window_at(Point) override { return std::nullopt; }
  BadgeMap badges() override { return {}; }
  std::optional<Bytes> icon_png(const Application&, int) override { return std::nullopt; }
  // In the macOS platform, false means the window no longer qualifies, so every refresh here
  // reports that.
  bool refresh(Window&) override { return false; }
  void refresh_spaces(Window&) override {}
  void set_position(const Window&, Point) override {}
  void set_size(const Window&, double, double) override {}
  void minimize(const Window&) override {}
  void unminimize(const Window&) override {}
  void leave_fullscreen(const Window&) override {}
  void close(const Window&) override {}
  void focus(const Window&) override {}
  std::optional<Point> grab(const Window&) override { return std::nullopt; }
  void release(Point) override {}
  void activate(const Application&) override {}
  void quit(const Application&) override {}
  // The sender is dropped without being called, so no target list is ever sent.
  void capturable_windows(Sender<Targets>) override {}
  // No capture is taken and no result is sent.
  void capture_window(CaptureTarget, std::uint32_t, std::uint32_t, Sender<Taken>) override {}
  // Input observers are null, so no input is ever delivered.
  std::unique_ptr<Observer> observe_input(InputMask, std::function<void(const Input&)>) override { return {}; }
  // No modifier changes are reported, which fits `command_held` always answering false.
  std::unique_ptr<Observer> observe_modifiers(std::function<void(bool command)>) override { return {}; }
  bool command_held() override { return false; }
  std::optional<std::string> read_default(const std::string&) override { return std::nullopt; }
  void write_default(const std::string&, const std::string&) override {}
  bool launches_at_login() override { return false; }
  // An empty optional is the success answer, so turning the login item on or off always appears to
  // succeed even though `launches_at_login` stays false.
  std::optional<std::string> set_launches_at_login(bool) override { return std::nullopt; }
  bool is_trusted() override { return false; }
  // Trust is never granted, and no prompt is recorded anywhere.
  bool request_trust() override { return false; }
  bool has_screen_recording() override { return false; }
  bool request_screen_recording() override { return false; }
  void open_accessibility_settings() override {}
  void open_screen_recording_settings() override {}
  // No accent colour is ever available.
  std::optional<Rgb> accent_color() override { return std::nullopt; }
  bool reduces_motion() override { return false; }
  std::unique_ptr<Observer> observe_appearance(std::function<void()>) override { return {}; }
  bool open_url(const std::string&) override { return false; }
  // The default result is returned for every request.
  HttpResult http_get(const HttpRequest&) override { return {}; }
};

}  // namespace tovra_test
