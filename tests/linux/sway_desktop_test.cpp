// The platform on a real headless sway: the window model from sway's tree and events,
// and the actions as sway commands. Every wait is for an event of sway's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

#include "linux/support/sway_server.h"
#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/sway/session/sway_session.h"
#include "tovra_linux/sway/sway_platform.h"

namespace {

using namespace std::chrono_literals;
using namespace tovra_core::platform;
using tovra_linux::sway::SwayPlatform;
using tovra_test::SwayServer;
using tovra_test::XLoop;

class SwayDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sway.ok()) << "sway did not start; see " << sway.folder() << "/sway.log";
    platform = std::make_unique<SwayPlatform>(app, sway.socket());
    ASSERT_NE(platform->session(), nullptr);
    watcher = platform->watcher([this](const Change& change) { seen.push_back(change); });
  }

  bool until(const std::function<bool()>& done) { return loop.run_until(done, 15s); }

  bool saw(const Change& change) const { return std::find(seen.begin(), seen.end(), change) != seen.end(); }

  std::optional<Window> titled(const std::string& title) {
    for (const auto& [pid, ids] : platform->window_ids_by_process()) {
      for (auto& w : platform->listed_windows(pid)) {
        if (w.title == title) return w;
      }
    }
    return std::nullopt;
  }

  // A foot with the title, running `command` (a shell's by default).
  Window open_foot(const std::string& title, const std::string& command = {}) {
    std::vector<std::string> argv{"foot", "-T", title};
    if (!command.empty()) argv.insert(argv.end(), {"sh", "-c", command});
    sway.start(argv);
    EXPECT_TRUE(until([&] { return titled(title).has_value(); })) << title;
    return titled(title).value_or(Window{});
  }

  // The workspace of that name, as the model's Space.
  std::optional<Space> workspace(unsigned number) {
    for (const auto& s : platform->spaces()) {
      if (s.index == number - 1) return s;
    }
    return std::nullopt;
  }

  // A second output right of the first, at twice the scale.
  void add_output() {
    sway.swaymsg({"create_output"});
    sway.swaymsg({"output HEADLESS-2 resolution 1280x800 position 1280 0 scale 2"});
    ASSERT_TRUE(until([&] {
      const auto screens = platform->screens();
      return screens.size() == 2 && screens[1].scale == 2.0 && screens[1].frame.x == 1280;
    }));
  }

  SwayServer sway;
  XLoop loop;
  tovra_core::runtime::App app{loop};
  std::unique_ptr<SwayPlatform> platform;
  std::unique_ptr<Watcher> watcher;
  std::vector<Change> seen;
};

TEST_F(SwayDesktop, ThreeWindowsOnTwoWorkspacesAndTwoOutputs) {
  const Window one = open_foot("one");
  const Window two = open_foot("two");
  add_output();
  sway.swaymsg({"focus output HEADLESS-2"});
  const Window three = open_foot("three");

  const auto screens = platform->screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].uuid, "HEADLESS-1");
  EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1280, 800}));
  EXPECT_EQ(screens[0].scale, 1.0);
  EXPECT_TRUE(screens[0].is_main);
  EXPECT_EQ(screens[1].uuid, "HEADLESS-2");
  EXPECT_EQ(screens[1].frame, (Frame{1280, 0, 640, 400}));

  const auto first = workspace(1);
  const auto second = workspace(2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->display, "HEADLESS-1");
  EXPECT_EQ(second->display, "HEADLESS-2");
  EXPECT_TRUE(platform->is_current(*first));
  EXPECT_TRUE(platform->is_current(*second));

  EXPECT_EQ(titled("one")->spaces, std::vector<std::uint64_t>{first->id});
  EXPECT_EQ(titled("two")->spaces, std::vector<std::uint64_t>{first->id});
  EXPECT_EQ(titled("three")->spaces, std::vector<std::uint64_t>{second->id});
  for (const auto* w : {&one, &two}) {
    EXPECT_GE(w->frame.x, 0);
    EXPECT_LE(w->frame.x + w->frame.width, 1280);
  }
  const auto on_second = titled("three")->frame;
  EXPECT_GE(on_second.x, 1280);
  EXPECT_LE(on_second.x + on_second.width, 1920);

  // Each foot is its own process and application; the one opened last has the focus.
  const auto apps = platform->running_applications();
  ASSERT_EQ(apps.size(), 3u);
  for (const auto& a : apps) {
    EXPECT_FALSE(a.name.empty());
    EXPECT_EQ(a.active, a.pid == three.pid) << a.name;
  }
  EXPECT_EQ(platform->focused_window_of(three.pid), three.id);
  EXPECT_FALSE(platform->focused_window_of(one.pid));
  EXPECT_EQ(platform->window_ids_by_process().size(), 3u);
}

TEST_F(SwayDesktop, FocusTitleAndFullScreenFollowSwaysEvents) {
  // This foot renames itself once the test writes a line to the fifo.
  const std::string fifo = sway.folder() + "/rename";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Window one = open_foot("one", "read x < " + fifo + "; printf '\\033]2;renamed\\007'; exec sleep 1000");
  const Window two = open_foot("two");
  ASSERT_TRUE(until([&] { return platform->focused_window_of(two.pid) == two.id; }));
  seen.clear();

  platform->focus(one);
  ASSERT_TRUE(until([&] { return platform->focused_window_of(one.pid) == one.id; }));
  EXPECT_TRUE(saw(Change::focus_changed(one.pid)));
  EXPECT_TRUE(saw(Change::focus_changed(two.pid)));

  // The window sets its title: a window event, read from the event itself.
  std::ofstream(fifo) << "go\n";
  ASSERT_TRUE(until([&] { return titled("renamed").has_value(); }));
  EXPECT_EQ(titled("renamed")->id, one.id);
  EXPECT_TRUE(saw(Change::window_changed(one.pid, one.id)));

  sway.swaymsg({"[con_id=" + std::to_string(two.id) + "] fullscreen enable"});
  ASSERT_TRUE(until([&] { return titled("two")->fullscreen; }));
  platform->leave_fullscreen(*titled("two"));
  ASSERT_TRUE(until([&] { return !titled("two")->fullscreen; }));
}

TEST_F(SwayDesktop, MinimizeRestoreMoveToAWorkspaceResizeAndClose) {
  const Window one = open_foot("one");
  const Window two = open_foot("two");
  sway.swaymsg({"workspace 2"});
  open_foot("three");
  sway.swaymsg({"workspace 1"});
  const auto first = workspace(1);
  const auto second = workspace(2);
  ASSERT_TRUE(first && second);

  // The scratchpad is minimized: the window stays listed, on every workspace.
  platform->minimize(two);
  ASSERT_TRUE(until([&] { return titled("two")->minimized; }));
  EXPECT_EQ(titled("two")->spaces, (std::vector<std::uint64_t>{first->id, second->id}));
  platform->unminimize(*titled("two"));
  ASSERT_TRUE(until([&] { return !titled("two")->minimized; }));
  EXPECT_EQ(titled("two")->spaces, std::vector<std::uint64_t>{first->id});

  // The window menu's move: held, the workspace shown, let go there.
  ASSERT_TRUE(platform->grab(one));
  ASSERT_TRUE(platform->enable_shortcut(*second));
  ASSERT_TRUE(platform->press_shortcut(*second));
  platform->release({});
  ASSERT_TRUE(until([&] { return titled("one")->spaces == std::vector<std::uint64_t>{second->id}; }));
  ASSERT_TRUE(until([&] { return platform->is_current(*second); }));
  EXPECT_TRUE(saw(Change::space_changed()));
  EXPECT_NE(sway.swaymsg({"-t", "get_workspaces"}).find("\"focused\": true"), std::string::npos);

  // Keep-clear: a floating window is put and sized by commands.
  sway.swaymsg({"[con_id=" + std::to_string(one.id) + "] floating enable"});
  ASSERT_TRUE(until([&] { return platform->session()->tree().window(one.id)->floating; }));
  platform->set_position(*titled("one"), {100, 50});
  ASSERT_TRUE(until([&] { return titled("one")->frame.x == 100 && titled("one")->frame.y == 50; }));
  platform->set_size(*titled("one"), 500, 300);
  // sway tells nobody when foot has drawn itself at the new size: the test reads the
  // tree again (a round trip each) until it has.
  ASSERT_TRUE(until([&] {
    platform->session()->reread();
    const auto f = titled("one")->frame;
    return f.x == 100 && f.y == 50 && f.width == 500 && f.height == 300;
  })) << titled("one")->frame.x << "," << titled("one")->frame.y << " " << titled("one")->frame.width << "x"
      << titled("one")->frame.height;

  platform->close(two);
  ASSERT_TRUE(until([&] { return !titled("two"); }));
  EXPECT_TRUE(saw(Change::window_destroyed(two.pid, two.id)));
  EXPECT_TRUE(saw(Change::apps_changed()));
}

// An output added shows in the workspace event sway sends for its new workspace. A
// change of an output sway reports by no event of its own (1.7 has no output event);
// every Wayland client learns it from the display's output, and the program passes
// that on (Qt's screen signals), as the test does here. (wlroots 0.15 cannot disable a
// headless output; SwayOutputs below unplugs one of a nested sway.)
TEST_F(SwayDesktop, AnOutputAddedAndRescaled) {
  ASSERT_EQ(platform->screens().size(), 1u);
  add_output();
  EXPECT_TRUE(saw(Change::screens_changed()));
  seen.clear();
  sway.swaymsg({"output HEADLESS-2 scale 1 position 1280 0"});
  platform->session()->reread();
  ASSERT_TRUE(until([&] { return platform->screens()[1].scale == 1.0; }));
  EXPECT_EQ(platform->screens()[1].frame, (Frame{1280, 0, 1280, 800}));
  EXPECT_TRUE(saw(Change::screens_changed()));
}

// An output unplugged: sway nested in another one, where its second output is a window
// that the test kills. The output's workspace and its window move to the output left.
TEST(SwayOutputs, AnOutputUnpluggedLeavesTheScreens) {
  SwayServer outer;
  ASSERT_TRUE(outer.ok()) << "sway did not start; see " << outer.folder() << "/sway.log";
  SwayServer sway("", &outer);
  ASSERT_TRUE(sway.ok()) << "nested sway did not start; see " << sway.folder() << "/sway.log";
  XLoop loop;
  tovra_core::runtime::App app{loop};
  SwayPlatform platform(app, sway.socket());
  std::vector<Change> seen;
  auto watcher = platform.watcher([&](const Change& change) { seen.push_back(change); });
  auto until = [&](const std::function<bool()>& done) { return loop.run_until(done, 15s); };

  sway.swaymsg({"create_output"});
  ASSERT_TRUE(until([&] { return platform.screens().size() == 2; }));
  sway.swaymsg({"focus output WL-2"});
  sway.start({"foot", "-T", "moved"});
  auto moved = [&]() -> std::optional<Window> {
    for (const auto& [pid, ids] : platform.window_ids_by_process()) {
      for (auto& w : platform.listed_windows(pid)) {
        if (w.title == "moved") return w;
      }
    }
    return std::nullopt;
  };
  ASSERT_TRUE(until([&] { return moved().has_value(); }));
  seen.clear();

  outer.swaymsg({"[title=\"WL-2$\"] kill"});
  ASSERT_TRUE(until([&] { return platform.screens().size() == 1; })) << sway.swaymsg({"-t", "get_outputs"});
  EXPECT_EQ(platform.screens()[0].uuid, "WL-1");
  EXPECT_TRUE(std::find(seen.begin(), seen.end(), Change::screens_changed()) != seen.end());
  ASSERT_TRUE(moved());
  ASSERT_EQ(moved()->spaces.size(), 1u);
  std::string display;
  for (const auto& s : platform.spaces()) {
    if (s.id == moved()->spaces[0]) display = s.display;
  }
  EXPECT_EQ(display, "WL-1");
}

// The platform on a private session bus, where applications send their unread counts.
class SwayBadges : public SwayDesktop {
 protected:
  void SetUp() override {
    const auto address = bus.read_line();
    ASSERT_TRUE(address) << "dbus-daemon did not start";
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    SwayDesktop::SetUp();
  }
  void TearDown() override {
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  tovra_test::Process bus{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  std::optional<std::string> saved;
};

TEST_F(SwayBadges, AnUnreadCountReachesTheApplicationOfItsDesktopEntry) {
  const Window one = open_foot("one");
  std::string path;
  for (const auto& a : platform->running_applications()) {
    if (a.pid == one.pid) path = a.path.value_or("");
  }
  ASSERT_FALSE(path.empty()) << "foot has no desktop entry";

  sd_bus* sender = nullptr;
  ASSERT_GE(sd_bus_open_user(&sender), 0);
  sd_bus_emit_signal(sender, "/", "com.canonical.Unity.LauncherEntry", "Update", "sa{sv}",
                     "application://foot.desktop", 2, "count", "x", std::int64_t{4}, "count-visible", "b", 1);
  sd_bus_flush(sender);
  EXPECT_TRUE(until([&] { return platform->badges() == BadgeMap{{path, "4"}}; }));
  sd_bus_flush_close_unref(sender);
  EXPECT_TRUE(until([&] { return platform->badges().empty(); })) << "the sender left the bus";
}

TEST_F(SwayDesktop, WhatSwayGivesNoClientIsAbsent) {
  EXPECT_FALSE(platform->pointer_location());
  EXPECT_EQ(platform->observe_input(InputMask{}, [](const Input&) {}), nullptr);
  EXPECT_EQ(platform->observe_modifiers([](bool) {}), nullptr);
  EXPECT_FALSE(platform->has_screen_recording());
  EXPECT_FALSE(platform->request_screen_recording());
  EXPECT_TRUE(platform->is_trusted());
}

}  // namespace
