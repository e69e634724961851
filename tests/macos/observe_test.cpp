// The change watcher: notifications of the simulated desktop turned into changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/mac_sim.h"
#include "tovra_macos/observe/watcher.h"
#include "tovra_macos/window/window.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Change;

// Tests the change watcher, which turns simulated accessibility, workspace and screen
// notifications into Change values. The fixture makes one watcher whose callback appends to
// `seen`. `watch` registers an application and its windows, `retain` narrows which pids stay
// watched, and `drain` runs the loop and hands over what arrived. Several tests cast to
// `observe::Watcher` to inspect its per-pid observer and refcon.
class WatcherTest : public tovra_test::MacSim {
 protected:
  std::vector<Change> seen;
  // Built with the fixture, before any app is launched, so every test starts with one watcher that
  // watches nothing.
  std::unique_ptr<tovra_core::platform::Watcher> watcher =
      platform.watcher([this](const Change& c) { seen.push_back(c); });

  tovra_core::platform::Application app_of(std::int32_t pid) {
    for (auto& a : platform.running_applications())
      if (a.pid == pid) return a;
    // ADD_FAILURE marks the test failed but lets it go on with an empty record.
    ADD_FAILURE() << "no application " << pid;
    return {};
  }
  // Watches the application with every window it lists.
  void watch_all(std::int32_t pid) {
    // `listed_windows` supplies the ids to register; passing an empty list instead drops the
    // window registrations.
    auto windows = platform.listed_windows(pid);
    watcher->watch(app_of(pid), windows);
  }
  static bool contains(const std::vector<Change>& changes, const Change& c) {
    return std::find(changes.begin(), changes.end(), c) != changes.end();
  }
  std::vector<Change> drain() {
    loop.run_until_idle();
    // Clearing after the move leaves `seen` in a known empty state for the next notifications.
    auto out = std::move(seen);
    seen.clear();
    return out;
  }
};

TEST_F(WatcherTest, WindowNotificationsBecomeChangesOfThatWindow) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  // Draining after `watch` discards changes caused by setting up, so each case sees only its own.
  drain();

  struct Case {
    const char* what;
    std::function<void()> act;
    Change expected;
  } cases[] = {
      {"moved", [&] { sim.move_window(id, {5, 6}); }, Change::window_changed(pid, id)},
      {"resized", [&] { sim.resize_window(id, 500, 400); }, Change::window_changed(pid, id)},
      {"retitled", [&] { sim.set_title(id, "Sent"); }, Change::window_changed(pid, id)},
      {"minimised", [&] { sim.set_minimized(id, true); }, Change::window_changed(pid, id)},
      {"restored", [&] { sim.set_minimized(id, false); }, Change::window_changed(pid, id)},
      {"created", [&] { open(pid, "New"); }, Change::windows_changed(pid)},
      {"hidden", [&] { sim.hide_app(pid, true); }, Change::apps_changed()},
  };
  for (const auto& c : cases) {
    c.act();
    // Each case drains on its own and only checks that its change is among the results, since one
    // action may post several.
    auto changes = drain();
    EXPECT_TRUE(contains(changes, c.expected)) << c.what;
  }
}

TEST_F(WatcherTest, ADestroyedWindowIsFoundThroughItsRegisteredElement) {
  auto pid = launch("Mail");
  auto registered = open(pid, "Inbox");
  watch_all(pid);
  drain();

  sim.close_window(registered);
  auto changes = drain();
  // The close is matched through the registered element, giving a precise destroyed change instead
  // of a general windows change.
  EXPECT_TRUE(contains(changes, Change::window_destroyed(pid, registered)));
  EXPECT_FALSE(contains(changes, Change::windows_changed(pid)));
  // Its registration is gone with it.
  auto* w = dynamic_cast<observe::Watcher*>(watcher.get());
  ASSERT_NE(w, nullptr);
  // The refcon no longer lists the id.
  EXPECT_EQ(w->observer(pid)->refcon().windows.count(registered), 0u);
}

TEST_F(WatcherTest, ADestroyedElementThatWasNeverRegisteredGivesWindowsChanged) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  auto* w = dynamic_cast<observe::Watcher*>(watcher.get());
  ASSERT_NE(w, nullptr);
  // The window's registration dropped from the refcon while its notifications stay on
  // the element: the destroyed element cannot be matched.
  watcher->watch(app_of(pid), {});
  drain();
  sim.close_window(id);
  auto changes = drain();
  // With no match, the close falls back to a windows change for the pid.
  EXPECT_TRUE(contains(changes, Change::windows_changed(pid)));
  EXPECT_FALSE(contains(changes, Change::window_destroyed(pid, id)));
}

TEST_F(WatcherTest, RetainWithNoPidsSilencesAccessibilityButNotTheWorkspaceOrScreens) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  drain();

  // Retaining no pids stops Mail's accessibility changes, so the move, retitle and close all go
  // unreported.
  watcher->retain({});
  sim.move_window(id, {1, 2});
  sim.set_title(id, "Sent");
  sim.close_window(id);
  EXPECT_TRUE(drain().empty());

  auto other = launch("Notes");
  sim.activate_app(other);
  auto space = sim.add_space(main_display);
  sim.set_current_space(space);
  sim.add_display({1440, 0, 1920, 1080});
  auto changes = drain();
  std::set<Change::Kind> kinds;
  for (auto& c : changes) kinds.insert(c.kind);
  EXPECT_EQ(kinds, (std::set<Change::Kind>{Change::Kind::AppsChanged, Change::Kind::SpaceChanged,
                                           Change::Kind::ScreensChanged}));
  // Each of these changes reports pid 0.
  for (auto& c : changes) EXPECT_EQ(c.pid, 0);
}

TEST_F(WatcherTest, WatchingNoWindowsDropsWindowRegistrationsButKeepsTheApplicationOnes) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  auto* w = dynamic_cast<observe::Watcher*>(watcher.get());
  // One window was listed, so the refcon holds one entry.
  ASSERT_EQ(w->observer(pid)->refcon().windows.size(), 1u);

  watcher->watch(app_of(pid), {});
  EXPECT_TRUE(w->observer(pid)->refcon().windows.empty());
  drain();
  sim.focus_window(open(pid, "Other"));
  auto changes = drain();
  // Application-level notifications still fire after the window list was emptied, so focus and the
  // new window both reach the watcher.
  EXPECT_TRUE(contains(changes, Change::focus_changed(pid)));
  EXPECT_TRUE(contains(changes, Change::windows_changed(pid)));
  // The application element holds exactly one registration per application notification.
  EXPECT_EQ(sim.registrations_on({pid, system::application_uid}), observe::application_notifications.size());
  // Dropping the registrations leaves the window itself open.
  EXPECT_NE(sim.window(id), nullptr);
}

TEST_F(WatcherTest, WindowsAreRegisteredOncePerId) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  watch_all(pid);
  // Watching twice must not double the window registrations or the application ones.
  EXPECT_EQ(sim.registrations_on(sim.window_element(id)), observe::window_notifications.size());
  EXPECT_EQ(sim.registrations_on({pid, system::application_uid}), observe::application_notifications.size());
}

// Notifications on a dropped window are not unregistered, so watching it again asks the
// system for registrations it already holds: it keeps one of each, and a change of the
// window arrives once.
TEST_F(WatcherTest, AWindowWatchedAgainAfterBeingDroppedIsRegisteredOnce) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  watcher->watch(app_of(pid), {});
  watch_all(pid);
  EXPECT_EQ(sim.registrations_on(sim.window_element(id)), observe::window_notifications.size());
  drain();

  sim.set_title(id, "Sent");
  auto changes = drain();
  // The second registration request did not produce a second delivery.
  EXPECT_EQ(std::count(changes.begin(), changes.end(), Change::window_changed(pid, id)), 1);
}

TEST_F(WatcherTest, ARefusedObserverIsRetriedOnTheNextWatch) {
  auto pid = launch("Mail");
  sim.refuse_observers(pid, true);
  watch_all(pid);
  auto* w = dynamic_cast<observe::Watcher*>(watcher.get());
  // A refused observer leaves the pid unwatched.
  EXPECT_FALSE(w->watches(pid));
  sim.refuse_observers(pid, false);
  watch_all(pid);
  // The next `watch` tries again and succeeds once the sim allows observers.
  EXPECT_TRUE(w->watches(pid));
}

TEST_F(WatcherTest, DroppingTheWatcherEndsEveryDelivery) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  watch_all(pid);
  drain();
  sim.move_window(id, {3, 3});  // already posted when the watcher goes
  watcher.reset();
  sim.activate_app(launch("Notes"));
  // Neither the move posted before the reset nor the later activation reaches the callback.
  EXPECT_TRUE(drain().empty());
  // Every system observer is released along with the watcher.
  EXPECT_EQ(sim.live_observers(), 0u);
}

}  // namespace
}  // namespace tovra_macos
