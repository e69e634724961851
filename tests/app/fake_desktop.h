/*
 * Provides a NullPlatform subclass whose answers come from public fields that a test can edit at
 * any time, plus a helper that starts the model's entities on it. Queries return those fields as
 * they stand at the moment of the call. Actions append a short string such as "focus 1001" to
 * calls, and a few of them also answer from a field. start_model creates the entities in
 * dependency order.
 */
#pragma once
// A small desktop for the application's tests without a display server: one screen
// with three desktops and a full-screen Space, a terminal with three windows (one on
// each of desktops 1 and 2, one full screen) and a mail application without windows.
// It records the actions the views send.
#include <string>
#include <vector>

#include "support/null_platform.h"
#include "tovra/model.h"
#include "tovra/preview/rests.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_test {

class FakeDesktop : public NullPlatform {
 public:
  // Screen 1 has the uuid "S1"; its visible frame starts 25 points below the top and is 775 high.
  std::vector<Screen> screen_list{Screen{1, {0, 0, 1280, 800}, {0, 25, 1280, 775}, true, "S1", 1}};
  // Every Space is on "S1"; the three desktops have ids 11, 12 and 13, and id 14, with no number,
  // is the full-screen one.
  std::vector<Space> space_list{
      {0, "S1", 11, false}, {1, "S1", 12, false}, {2, "S1", 13, false}, {std::nullopt, "S1", 14, true}};
  // The id of the current space; current_space and is_current both answer from it, whichever
  // screen is asked about.
  std::uint64_t current = 11;
  // Terminal has pid 100 and Mail pid 200; only pid 100 gets windows, a focused window and window
  // ids from the methods below.
  std::vector<Application> apps{
      {"Terminal", "org.terminal", "/apps/Terminal", {}, 100, true, false},
      {"Mail", "org.mail", "/apps/Mail", {}, 200, false, false},
  };
  // Window 1001 is on space 11, window 1002 (untitled) is on 12, and window 1003 fills the screen
  // on the full-screen space 14.
  std::vector<Window> terminal_windows{
      {"Notes", {11}, {}, {100, 100, 600, 400}, 1001, 100, false, false},
      {"", {12}, {}, {150, 150, 600, 400}, 1002, 100, true, false},
      {"Film", {14}, {}, {0, 0, 1280, 800}, 1003, 100, false, true},
  };
  // Mail's "100" is over 99, the case the badge paint test expects to see drawn as "99+".
  BadgeMap badge_map{{"/apps/Terminal", "12"}, {"/apps/Mail", "100"}};
  Family family_of_desktops = Family::Linux;
  bool trusted = true;
  bool recording = true;
  bool login = false;
  std::optional<std::string> login_error;

  std::vector<std::string> calls;  // "focus 1001", "minimize 1001", ...

  Family family() const override { return family_of_desktops; }
  std::vector<Screen> screens() override { return screen_list; }
  std::vector<Space> spaces() override { return space_list; }
  std::uint64_t current_space(const std::string&) override { return current; }
  bool is_current(const Space& space) override { return space.id == current; }
  bool enable_shortcut(const Space&) override { return true; }
  // Records the press with the space's id and always reports success.
  bool press_shortcut(const Space& space) override {
    calls.push_back("press " + std::to_string(space.id));
    return true;
  }
  std::vector<Application> running_applications() override { return apps; }
  std::vector<Window> listed_windows(std::int32_t pid) override {
    return pid == 100 ? terminal_windows : std::vector<Window>{};
  }
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid) override {
    return pid == 100 ? std::optional<std::uint32_t>(1001) : std::nullopt;
  }
  WindowIds window_ids_by_process() override { return {{100, {1001, 1002, 1003}}}; }
  bool refresh(Window&) override { return true; }
  BadgeMap badges() override { return badge_map; }
  void minimize(const Window& w) override { calls.push_back("minimize " + std::to_string(w.id)); }
  void unminimize(const Window& w) override { calls.push_back("unminimize " + std::to_string(w.id)); }
  void leave_fullscreen(const Window& w) override { calls.push_back("leave " + std::to_string(w.id)); }
  void close(const Window& w) override { calls.push_back("close " + std::to_string(w.id)); }
  void focus(const Window& w) override { calls.push_back("focus " + std::to_string(w.id)); }
  // Grabs the window 50 points right of and 10 below its frame's origin, e.g. {150, 110} for
  // window 1001.
  std::optional<Point> grab(const Window& w) override {
    calls.push_back("grab " + std::to_string(w.id));
    return Point{w.frame.x + 50, w.frame.y + 10};
  }
  void release(Point) override { calls.push_back("release"); }
  void activate(const Application& a) override { calls.push_back("activate " + a.name); }
  void quit(const Application& a) override { calls.push_back("quit " + a.name); }
  bool launches_at_login() override { return login; }
  // If login_error is set, it is returned and login is left unchanged; otherwise the flag is
  // stored and no error is returned.
  std::optional<std::string> set_launches_at_login(bool on) override {
    if (login_error) return login_error;
    login = on;
    return std::nullopt;
  }
  bool open_url(const std::string& address) override {
    calls.push_back("open " + address);
    return true;
  }
  bool is_trusted() override { return trusted; }
  // Trust and recording requests record themselves and answer with the current flag, without
  // changing it.
  bool request_trust() override {
    calls.push_back("request trust");
    return trusted;
  }
  bool has_screen_recording() override { return recording; }
  bool request_screen_recording() override {
    calls.push_back("request recording");
    return recording;
  }
};

// The entities of the views started on a platform, in the start-up order.
inline tovra::Model start_model(tovra_core::runtime::App& app, Platform& platform) {
  // The model keeps raw pointers to app and platform, so both must outlive it.
  tovra::Model model;
  model.app = &app;
  model.platform = &platform;
  model.permissions = tovra_core::permissions::Permissions::start(app, platform);
  model.appearance = tovra_core::appearance::Appearance::start(app, platform);
  model.desktop = tovra_core::desktop::Desktop::start(app, platform);
  model.settings = app.create<tovra_core::settings::Settings>(
      [&platform](auto&) { return tovra_core::settings::Settings::read(platform); });
  // Previews take permissions, settings and desktop, so those must be started first; rows are
  // connected last, once every entity exists.
  model.previews =
      tovra_core::previews::Previews::start(app, platform, model.permissions, model.settings, model.desktop);
  tovra::preview::connect_rows(model);
  return model;
}

}  // namespace tovra_test
