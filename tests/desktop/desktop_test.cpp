// The desktop model over the simulated macOS system, in virtual time: how it follows
// changes, when it asks the system, how it merges the accessibility list, the window
// server's list and the search for windows on other Spaces, and what its actions do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop_fixture.h"

namespace tovra_test {
namespace {

using tovra_core::desktop::AppEntry;
using tovra_core::desktop::Desktop;
using tovra_core::desktop::DesktopContext;
using tovra_core::desktop::Job;
using tovra_core::platform::Change;

using DesktopTest = DesktopFixture;

// Changes are collected as pending entries and applied by one flush that runs 50 ms later.
TEST_F(DesktopTest, ABurstOfChangesToOneWindowIsHandledOnceInOneFlush) {
  const auto pid = add_app("Mail");
  const auto window = add_window(pid, "Inbox");
  start();

  // Two moves of the same window before any flush.
  mac.move_window(window, {200, 200});
  mac.move_window(window, {300, 300});
  loop.run_until_idle();
  // Both moves share one pending entry, and one flush is armed for it.
  EXPECT_EQ(read([](const Desktop& d) { return d.pending().size(); }), 1u);
  EXPECT_TRUE(read([](const Desktop& d) { return d.flush_pending(); }));

  // At 49 ms the model still holds the frame from start, x = 100, and no one has been notified.
  loop.advance(ms(49));
  EXPECT_EQ(frame_of(pid, window).x, 100);
  EXPECT_EQ(notified, 0);
  loop.advance(ms(1));
  // The flush applies the last position, 300, not the first, and notifies once for the whole
  // burst.
  EXPECT_EQ(frame_of(pid, window).x, 300);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(read([](const Desktop& d) { return d.pending().empty() && !d.flush_pending(); }));
}

// Windows on other Spaces are not in the accessibility list, so a search walks the elements to
// match the window server's ids.
TEST_F(DesktopTest, WindowsOnOtherSpacesAreSearchedForOnceAndAVainSearchIsNotRepeated) {
  const auto other = mac.add_space(display);
  const auto pid = add_app("Mail");
  const auto here = add_window(pid, "Inbox");
  const auto there = add_window(pid, "Drafts", {other});
  // A window the window server lists but whose element fails the window test: the
  // search can never match it.
  const auto unreachable =
      add_window(pid, "Palette", {other}, "AXFloatingWindow");
  start();

  // `here` comes from the listing and `there` from the search; the search's finds follow the
  // listed windows.
  EXPECT_EQ(window_ids(pid), (std::vector<std::uint32_t>{here, there}));
  // The server id that no element matched is remembered per application, so it does not start
  // another search.
  EXPECT_EQ(unmatched(pid), (std::set<std::uint32_t>{unreachable}));

  // Nothing new: reconcile asks for nothing.
  update([](Desktop& d, DesktopContext& cx) { d.reconcile(cx); });
  EXPECT_TRUE(read([](const Desktop& d) { return d.jobs().empty(); }));

  // A new window on the other Space starts a new search, which finds it.
  const auto later = add_window(pid, "Outbox", {other});
  // Only the unknown id starts a search; `unreachable` stays unmatched and is not retried.
  loop.advance(ms(50));
  EXPECT_EQ(window_ids(pid), (std::vector<std::uint32_t>{here, there, later}));
  EXPECT_EQ(unmatched(pid), (std::set<std::uint32_t>{unreachable}));
}

// Without notifications, changes to this application reach the model only through explicit changes
// and reconcile passes.
TEST_F(DesktopTest, AWindowAccessibilityStopsListingStaysUntilTheWindowServerDropsIt) {
  const auto other = mac.add_space(display);
  const auto pid = add_app("Mail");
  // No notification of this application reaches the model: only passes find changes.
  mac.refuse_observers(pid, true);
  const auto first = add_window(pid, "Inbox");
  const auto second = add_window(pid, "Drafts");
  start();
  ASSERT_EQ(window_set(pid), (std::set<std::uint32_t>{first, second}));

  // Carried away without a word: accessibility no longer lists it, the server does.
  mac.set_window_spaces(second, {other});
  // Delivered by hand, because no notification arrives for this application.
  update([&](Desktop& d, DesktopContext& cx) { d.apply(Change::windows_changed(pid), cx); });
  loop.advance(ms(50));
  // The new listing lacks `second`, but the window server still lists it, so the model keeps it.
  EXPECT_EQ(window_set(pid), (std::set<std::uint32_t>{first, second}));

  // Gone from the window server too: reconcile (5 s after start) notices it.
  mac.close_window(second);
  // 4800 ms more still falls short of the reconcile at 5 s; the next 200 ms passes it, and
  // reconcile drops the window the server no longer lists.
  loop.advance(ms(4800));
  EXPECT_EQ(window_set(pid), (std::set<std::uint32_t>{first, second}));
  loop.advance(ms(200));
  EXPECT_EQ(window_set(pid), (std::set<std::uint32_t>{first}));
}

TEST_F(DesktopTest, AnApplicationsLastVanishedWindowIsDroppedToo) {
  const auto pid = add_app("Mail");
  mac.refuse_observers(pid, true);
  const auto only = add_window(pid, "Inbox");
  start();
  ASSERT_EQ(window_ids(pid), (std::vector<std::uint32_t>{only}));

  // The window server now lists no window at all for the application.
  mac.close_window(only);
  // Reaching the 5 s reconcile drops the window even though the server lists nothing for the
  // application. An empty server list counts as a list without this window.
  loop.advance(ms(5000));
  EXPECT_TRUE(window_ids(pid).empty());
}

// One row per value of `hidden`, with the outcomes the model should show for it.
struct HiddenCase {
  bool hidden;
  bool kept_by_listing;   // a listed window the window server does not know stays
  bool reconcile_queues;  // a known window gone from the window server is "vanished"
};

class HiddenTest : public DesktopFixture, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenTest, AHiddenApplicationKeepsItsWindows) {
  const auto [hidden, kept_by_listing, reconcile_queues] = GetParam();
  const auto pid = add_app("Notes", std::nullopt, hidden);
  mac.refuse_observers(pid, true);
  const auto window = add_window(pid, "List");
  const auto stays = add_window(pid, "Stays");
  start();
  ASSERT_EQ(window_set(pid), (std::set<std::uint32_t>{window, stays}));

  // A listing against a window-server set that lacks both windows.
  update([&](Desktop& d, DesktopContext& cx) {
    // A Windows job carries the window server's ids for the application; an empty set means the
    // server knows neither window. scan runs the job at once instead of waiting for a pass.
    d.queue(Job{Job::Windows{pid, {}}}, cx);
    d.scan(cx);
  });
  // A hidden application keeps both listed windows. A visible one loses both, since the server
  // does not know them.
  EXPECT_EQ(window_ids(pid).size(), kept_by_listing ? 2u : 0u);

  // Back in the model; then the window server loses one of them.
  update([&](Desktop& d, DesktopContext& cx) {
    // The same job with both ids restores the two windows before the reconcile check.
    d.queue(Job{Job::Windows{pid, {window, stays}}}, cx);
    d.scan(cx);
  });
  ASSERT_EQ(window_set(pid), (std::set<std::uint32_t>{window, stays}));
  // On no Space, so the window server no longer lists this window.
  mac.set_window_spaces(window, {});
  update([](Desktop& d, DesktopContext& cx) { d.reconcile(cx); });
  // For a visible application the missing window counts as vanished and reconcile queues a
  // listing. For a hidden one it does not.
  EXPECT_EQ(listing_queued(pid), reconcile_queues);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenTest,
                         ::testing::Values(HiddenCase{true, true, false}, HiddenCase{false, false, true}));

// Listings that take too long put the application in a 30 s cooldown, during which changes to it
// are not listed.
TEST_F(DesktopTest, ASlowListingPutsTheApplicationInCooldownFor30Seconds) {
  const auto pid = add_app("Xcode");
  add_window(pid, "Project");
  // Two requests of 100 ms each: a 200 ms listing.
  mac.set_request_cost(pid, ms(100));
  start();
  ASSERT_EQ(window_ids(pid).size(), 1u);
  ASSERT_TRUE(read([&](const Desktop& d) { return d.cooldown().contains(pid); }));
  // Later requests cost nothing, so only the cooldown keeps the next window out.
  mac.set_request_cost(pid, ms(0));

  // Advances to 10 s after the loop's start, whatever time start used.
  loop.advance(std::chrono::seconds(10) - loop.now());
  const auto ignored = add_window(pid, "Second");
  loop.advance(ms(100));
  // Still in cooldown: the new window is not listed.
  EXPECT_EQ(window_ids(pid).size(), 1u);

  // At 31 s the 30 s cooldown from the slow listing has passed.
  loop.advance(std::chrono::seconds(31) - loop.now());
  const auto seen = add_window(pid, "Third");
  loop.advance(ms(100));
  const auto ids = window_ids(pid);
  // The next listing picks up both the window ignored during cooldown and the new one.
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_NE(std::find(ids.begin(), ids.end(), ignored), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), seen), ids.end());
}

TEST_F(DesktopTest, CachedIconsFinishInOnePassAndASlowJobEndsIt) {
  std::vector<std::int32_t> pids;
  // Ten applications with the same path share one icon key, and so one cache entry.
  for (int i = 0; i < 10; ++i) pids.push_back(add_app("Helper", "/Applications/Same.app"));
  const auto slow = add_app("Slow");
  add_window(slow, "Busy");
  // Without running, the start-up jobs stay queued for the scan below to run by hand.
  start(/*run=*/false);

  // The start-up jobs: the first helper renders the shared icon, the other nine take it
  // from the cache, all in one pass.
  update([](Desktop& d, DesktopContext& cx) { d.scan(cx); });
  EXPECT_TRUE(read([&](const Desktop& d) {
    const auto shared = d.icons().find("/Applications/Same.app");
    return shared != d.icons().end() && d.jobs().empty() && !d.pass_pending() &&
           std::count_if(d.apps().begin(), d.apps().end(), [&](const AppEntry& e) {
             // Each of the ten helpers holds the cached icon. Counting the pid in `pids` keeps the
             // count to helper entries.
             return e.icon == shared->second && std::count(pids.begin(), pids.end(), e.application.pid) == 1;
           }) == 10;
  }));

  // A listing that takes 12 ms ends the pass; the next pass is armed.
  mac.set_request_cost(slow, ms(12));
  update([&](Desktop& d, DesktopContext& cx) {
    d.queue(Job{Job::Windows{slow, {}}}, cx);
    d.queue(Job{Job::Icon{pids[0]}}, cx);
    d.scan(cx);
  });
  EXPECT_TRUE(read([&](const Desktop& d) {
    // The Icon job is left at the front, and a next pass is armed to run it.
    return d.jobs().size() == 1 && d.jobs().front() == Job{Job::Icon{pids[0]}} && d.pass_pending();
  }));
}

TEST_F(DesktopTest, AnUnfinishedSearchIsRetriedBeforeNewerJobs) {
  const auto other = mac.add_space(display);
  const auto pid = add_app("Mail");
  add_window(pid, "Inbox");
  // Each element of these costs at least one 1 ms request: no pass finds them all.
  for (int i = 0; i < 12; ++i) add_window(pid, "Draft " + std::to_string(i), {other});
  const auto second = add_app("Notes");
  mac.set_request_cost(pid, ms(1));
  start(/*run=*/false);

  // Work pass by pass until the search has stopped half-way.
  auto walk_at_front = [&] {
    return read([&](const Desktop& d) -> std::optional<Job::Walk> {
      if (d.jobs().empty()) return std::nullopt;
      if (auto* walk = std::get_if<Job::Walk>(&d.jobs().front().work)) return *walk;
      return std::nullopt;
    });
  };
  // At most ten passes, stopping as soon as a partly done walk is at the front.
  for (int pass = 0; pass < 10 && !walk_at_front(); ++pass) update([](Desktop& d, DesktopContext& cx) { d.scan(cx); });
  const auto before = walk_at_front();
  ASSERT_TRUE(before);
  // A nonzero cursor means the walk stopped part-way and will resume there.
  ASSERT_GT(before->cursor, 0u);

  update([&](Desktop& d, DesktopContext& cx) {
    d.queue(Job{Job::Icon{second}}, cx);
    d.scan(cx);
  });
  const auto after = walk_at_front();
  ASSERT_TRUE(after);
  // The next pass resumed the walk before the newer Icon job, which is still queued at the back.
  EXPECT_GT(after->cursor, before->cursor);
  EXPECT_TRUE(read([&](const Desktop& d) { return d.jobs().back() == Job{Job::Icon{second}}; }));
}

TEST_F(DesktopTest, ASpaceChangeRereadsTheSpacesOfEveryWindow) {
  const auto first = mac.current_space(display);
  const auto other = mac.add_space(display);
  const auto pid = add_app("Mail");
  const auto window = add_window(pid, "Inbox");
  start();

  // On every Space now, without any notification.
  mac.set_window_spaces(window, {first, other});
  mac.set_current_space(other);
  loop.advance(ms(50));
  // showing maps each display's identifier to the id of the Space it shows.
  EXPECT_EQ(read([&](const Desktop& d) { return d.showing().at(mac.display_identifier(display)); }), other);
  // The Space change re-read the Spaces of every window, including this one.
  EXPECT_EQ(find_window(pid, window).spaces, (std::vector<std::uint64_t>{first, other}));
}

TEST_F(DesktopTest, NoBadgeAndNoReconcileBeforeFiveSeconds) {
  const auto pid = add_app("Mail", "/Applications/Mail.app");
  mac.refuse_observers(pid, true);
  mac.set_badge(pid, "3");
  start();
  // Added after start without a notification, so only reconcile can find it.
  const auto silent = add_window(pid, "Inbox");

  // Advances to 4999 ms after the loop's start: neither the badge nor the silent window is known
  // yet.
  loop.advance(ms(4999) - loop.now());
  EXPECT_EQ(badge(pid), std::nullopt);
  EXPECT_TRUE(window_ids(pid).empty());
  // At exactly 5000 ms the badge is read and reconcile adds the window.
  loop.advance(ms(1));
  EXPECT_EQ(badge(pid), "3");
  EXPECT_EQ(window_ids(pid), (std::vector<std::uint32_t>{silent}));
}

TEST_F(DesktopTest, ABadgeChangeNotifiesExactlyOnce) {
  const auto pid = add_app("Mail", "/Applications/Mail.app");
  mac.set_badge(pid, "3");
  start();
  loop.advance(std::chrono::seconds(5));
  ASSERT_EQ(badge(pid), "3");

  // Counts only what follows the new badge.
  notified = 0;
  mac.set_badge(pid, "4");
  loop.advance(std::chrono::seconds(5));
  EXPECT_EQ(badge(pid), "4");
  // The badge is read again within the next 5 s, and the change notifies once.
  EXPECT_EQ(notified, 1);
  loop.advance(std::chrono::seconds(5));
  // A further read that finds the same badge does not notify.
  EXPECT_EQ(notified, 1);
}

TEST_F(DesktopTest, AccessibilityGrantedReadsEverythingAgain) {
  const auto other = mac.add_space(display);
  const auto pid = add_app("Mail");
  mac.refuse_observers(pid, true);
  const auto there = add_window(pid, "Drafts", {other});
  // Untrusted at start, so the Desktop neither lists windows nor searches other Spaces.
  mac.set_trusted(false);
  start_with_permissions();
  // Without the permission no search for windows on other Spaces starts.
  EXPECT_TRUE(window_ids(pid).empty());
  // No unmatched entry shows that no search ran.
  EXPECT_FALSE(read([&](const Desktop& d) { return d.unmatched().contains(pid); }));

  mac.set_trusted(true);
  // Within a second of the grant the Desktop reads everything again, and the search finds the
  // window on the other Space.
  loop.advance(std::chrono::seconds(1));
  EXPECT_EQ(window_ids(pid), (std::vector<std::uint32_t>{there}));
}

TEST_F(DesktopTest, LaunchedAndQuitApplicationsComeAndGoWithTheirSearchState) {
  const auto other = mac.add_space(display);
  start();
  EXPECT_TRUE(read([](const Desktop& d) { return d.apps().empty(); }));

  const auto pid = add_app("Mail", "/Applications/Mail.app");
  add_window(pid, "Inbox");
  add_window(pid, "Palette", {other}, "AXFloatingWindow");
  // The launch reaches the model within one 50 ms flush.
  loop.advance(ms(50));
  EXPECT_EQ(window_ids(pid).size(), 1u);
  // The floating window fails the window test, so the search leaves it unmatched.
  EXPECT_EQ(unmatched(pid).size(), 1u);
  EXPECT_TRUE(read([&](const Desktop& d) { return d.apps().size() == 1 && d.apps()[0].icon != nullptr; }));

  mac.quit_app(pid);
  loop.advance(ms(50));
  // Quitting removes the entry, the application's unmatched ids and its cached icon.
  EXPECT_TRUE(read([&](const Desktop& d) { return d.apps().empty() && d.unmatched().empty() && d.icons().empty(); }));
}

TEST_F(DesktopTest, TheFocusedWindowIsKnownOnlyForTheActiveApplication) {
  const auto mail = add_app("Mail");
  const auto notes = add_app("Notes");
  const auto inbox = add_window(mail, "Inbox");
  const auto drafts = add_window(mail, "Drafts");
  add_window(notes, "List");
  start();

  mac.activate_app(mail);
  mac.focus_window(inbox);
  loop.advance(ms(50));
  // The focused window of the application's entry, or nothing when it has no entry.
  auto focused = [&](std::int32_t pid) {
    return read([&](const Desktop& d) -> std::optional<std::uint32_t> {
      for (const auto& entry : d.apps())
        if (entry.application.pid == pid) return entry.focused;
      return std::nullopt;
    });
  };
  EXPECT_EQ(focused(mail), inbox);
  EXPECT_EQ(focused(notes), std::nullopt);

  mac.focus_window(drafts);
  loop.advance(ms(50));
  EXPECT_EQ(focused(mail), drafts);

  mac.activate_app(notes);
  loop.advance(ms(50));
  // Activating another application clears the focused window of the one that lost activation.
  EXPECT_EQ(focused(mail), std::nullopt);
  // The entry at index 1 is now marked active.
  EXPECT_TRUE(read([&](const Desktop& d) { return d.apps().size() == 2 && d.apps()[1].application.active; }));
}

TEST_F(DesktopTest, AScreenChangeReadsTheScreensAgain) {
  start();
  ASSERT_EQ(read([](const Desktop& d) { return d.screens().size(); }), 1u);
  // A second display placed to the right of the first.
  const auto second = mac.add_display({1440, 0, 1920, 1080});
  loop.advance(ms(50));
  EXPECT_EQ(read([](const Desktop& d) { return d.screens().size(); }), 2u);
  EXPECT_TRUE(read([&](const Desktop& d) { return d.screen(second).has_value(); }));
  // The new screen's Space is known too.
  EXPECT_TRUE(read([&](const Desktop& d) { return d.showing_on(mac.display_identifier(second)).has_value(); }));
}

TEST_F(DesktopTest, NoPassIsArmedWithoutJobsOrWhileOneIsPending) {
  start();
  const auto timers = loop.pending_timers();
  // With no jobs queued, schedule_scan arms no timer.
  update([](Desktop& d, DesktopContext& cx) { d.schedule_scan(cx); });
  EXPECT_EQ(loop.pending_timers(), timers);

  update([&](Desktop& d, DesktopContext& cx) {
    // pid 4242 belongs to no application, yet the job still leaves the queue when the pass runs.
    d.queue(Job::icon(4242), cx);
    d.schedule_scan(cx);
    d.schedule_scan(cx);
  });
  // Two calls while a pass is pending arm only one timer.
  EXPECT_EQ(loop.pending_timers(), timers + 1);
  loop.run_until_idle();
  EXPECT_TRUE(read([](const Desktop& d) { return d.jobs().empty() && !d.pass_pending(); }));
}

// --- Queries -------------------------------------------------------------------------

TEST_F(DesktopTest, ScreenOfAWindowOnTheSharedEdgeIsTheRightHandScreen) {
  // The right display starts at x = 1440, so the two share that edge.
  const auto right = mac.add_display({1440, 0, 1440, 900});
  start();
  // A 400 × 200 window centred on the given point; screen_of decides by that centre.
  auto at = [&](double centre_x, double centre_y) {
    tovra_core::platform::Window w;
    w.frame = {centre_x - 200, centre_y - 100, 400, 200};
    return read([&](const Desktop& d) { return d.screen_of(w); });
  };
  // A centre on the shared edge lies on the right screen's left edge, which belongs to it.
  ASSERT_TRUE(at(1440, 450));
  EXPECT_EQ(at(1440, 450)->display_id, right);
  EXPECT_EQ(at(0, 0)->display_id, display);        // left and top edges belong to the screen
  EXPECT_EQ(at(1439.5, 450)->display_id, display);
  // 2880 is the right screen's right edge, 1440 + 1440, which belongs to no screen.
  EXPECT_FALSE(at(2880, 450));                     // right edge of the right screen
  // y = 900 is the bottom edge of the first screen, outside it.
  EXPECT_FALSE(at(100, 900));                      // bottom edge
  EXPECT_EQ(read([&](const Desktop& d) { return d.screen(right)->frame.x; }), 1440);
  EXPECT_FALSE(read([](const Desktop& d) { return d.screen(99).has_value(); }));
}

TEST_F(DesktopTest, WindowsOfASpaceSortByApplicationTitleAndId) {
  const auto space = mac.current_space(display);
  const auto other = mac.add_space(display);
  const auto mail = add_app("Mail");
  const auto calendar = add_app("calendar");
  const auto idle = add_app("Idle");
  const auto empty = add_app("archive");
  const auto m1 = add_window(mail, "Same");
  const auto m2 = add_window(mail, "Same");
  const auto both = add_window(mail, "Everywhere", {space, other});
  const auto c1 = add_window(calendar, "Week");
  const auto nowhere = add_window(idle, "Float");
  start();
  // A window on no Space at all stays in its entry but in no Space's list.
  mac.set_window_spaces(nowhere, {});
  update([](Desktop& d, DesktopContext& cx) {
    d.apply(tovra_core::platform::Change::space_changed(), cx);
    d.flush(cx);
  });
  ASSERT_TRUE(find_window(idle, nowhere).spaces.empty());

  auto listed = [&](std::uint64_t id) {
    return read([&](const Desktop& d) {
      std::vector<std::uint32_t> ids;
      for (const auto& placed : d.windows_on(id)) {
        // Each placed item pairs a window with the entry of its own application.
        EXPECT_EQ(placed.entry->application.pid, placed.window->pid);
        ids.push_back(placed.window->id);
      }
      return ids;
    });
  };
  // calendar sorts before Mail although it is lower-case. Mail's windows follow by title, with
  // "Everywhere" first, and m1 before m2 by id, since their titles tie.
  EXPECT_EQ(listed(space), (std::vector<std::uint32_t>{c1, both, m1, m2}));
  EXPECT_EQ(listed(other), (std::vector<std::uint32_t>{both}));
  // An unknown Space id gives an empty list.
  EXPECT_TRUE(listed(424242).empty());

  // Only applications without any window are windowless, by lower-cased name.
  auto windowless = read([](const Desktop& d) {
    std::vector<std::int32_t> pids;
    for (const auto* entry : d.windowless()) pids.push_back(entry->application.pid);
    return pids;
  });
  // Idle still has a window, even on no Space, so only archive is windowless.
  EXPECT_EQ(windowless, (std::vector<std::int32_t>{empty}));
}

TEST_F(DesktopTest, SpacesOfAScreen) {
  const auto first = mac.current_space(display);
  const auto second = mac.add_space(display);
  // A full-screen Space counts among the screen's Spaces but not among its desktops.
  const auto full = mac.add_space(display, /*fullscreen=*/true);
  start();
  const auto uuid = mac.display_identifier(display);
  read([&](const Desktop& d) {
    auto ids = [](const std::vector<tovra_core::platform::Space>& spaces) {
      std::vector<std::uint64_t> out;
      for (const auto& s : spaces) out.push_back(s.id);
      return out;
    };
    EXPECT_EQ(ids(d.spaces_of(uuid)), (std::vector<std::uint64_t>{first, second, full}));
    EXPECT_EQ(ids(d.desktops_of(uuid)), (std::vector<std::uint64_t>{first, second}));
    EXPECT_EQ(d.showing_on(uuid)->id, first);
    EXPECT_TRUE(d.is_showing(*d.showing_on(uuid)));
    // The second Space exists but is not showing.
    EXPECT_FALSE(d.is_showing(d.spaces_of(uuid)[1]));
    EXPECT_FALSE(d.is_full_screen(uuid));
    // A screen that owns no Space.
    EXPECT_FALSE(d.showing_on("no-such-screen"));
    EXPECT_FALSE(d.is_full_screen("no-such-screen"));
    EXPECT_TRUE(d.spaces_of("no-such-screen").empty());
  });
  mac.set_current_space(full);
  loop.advance(ms(50));
  // After switching to the full-screen Space the screen counts as full screen.
  EXPECT_TRUE(read([&](const Desktop& d) { return d.is_full_screen(uuid); }));
}

// --- Actions -------------------------------------------------------------------------

TEST_F(DesktopTest, SwitchingSpaces) {
  const auto first = mac.current_space(display);
  const auto second = mac.add_space(display);
  const auto third = mac.add_space(display);
  // The test's own comment says this leaves the third desktop with no shortcut.
  mac.set_hot_key(120, std::nullopt);  // the third desktop has no shortcut
  start();
  // The model's Space with this id, or else a Space built with that id on the display when the
  // model does not list it.
  auto space = [&](std::uint64_t id) {
    return read([&](const Desktop& d) {
      for (const auto& s : d.spaces())
        if (s.id == id) return s;
      tovra_core::platform::Space gone;
      gone.index = 7;
      gone.display = mac.display_identifier(display);
      gone.id = id;
      return gone;
    });
  };
  auto switch_to = [&](const tovra_core::platform::Space& s) {
    update([&](Desktop& d, DesktopContext& cx) { d.switch_to(s, cx); });
  };

  // Switching to the Space already showing posts nothing.
  switch_to(space(first));
  loop.advance(ms(100));
  EXPECT_TRUE(mac.posted_events().empty());

  // An unknown Space and one without a shortcut each log a line and post no keys.
  switch_to(space(42));
  switch_to(space(third));
  loop.advance(ms(100));
  EXPECT_TRUE(mac.posted_events().empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"tovra: Space 42 is gone",
                                             "tovra: no shortcut switches to Space " + std::to_string(third)}));

  switch_to(space(second));
  // The key events are posted 30 ms after the request: none at 29 ms, two at 30 ms.
  loop.advance(ms(29));
  EXPECT_TRUE(mac.posted_events().empty());
  loop.advance(ms(1));
  EXPECT_EQ(mac.posted_events().size(), 2u);  // key down, key up
  loop.advance(ms(50));
  // The simulation changes Space on the keys, and the model follows after its 50 ms flush.
  EXPECT_EQ(mac.current_space(display), second);
  EXPECT_TRUE(read([&](const Desktop& d) { return d.is_showing(d.showing_on(mac.display_identifier(display)).value()) &&
                                                   d.showing().at(mac.display_identifier(display)) == second; }));
}

TEST_F(DesktopTest, CarryingAWindowToASpaceWithoutAShortcutReleasesItWhereItIs) {
  const auto first = mac.current_space(display);
  mac.add_space(display);
  const auto third = mac.add_space(display);
  mac.set_hot_key(120, std::nullopt);
  const auto pid = add_app("Mail");
  const auto window = add_window(pid, "Inbox");
  start();
  const auto target = read([&](const Desktop& d) { return d.spaces().at(2); });
  ASSERT_EQ(target.id, third);

  auto record = find_window(pid, window);
  update([&](Desktop& d, DesktopContext& cx) { d.move_to_space(record, target, cx); });
  // move_to_space starts dragging the window at once.
  EXPECT_EQ(mac.dragged_window(), window);
  loop.advance(ms(50));
  // The switch to the third Space fails, but the drag goes on.
  EXPECT_EQ(lines, (std::vector<std::string>{"tovra: no shortcut switches to Space " + std::to_string(third)}));
  loop.advance(ms(399));
  EXPECT_EQ(mouse_ups(), 0u);
  loop.advance(ms(1));
  // The mouse is released 450 ms after the move: no mouse-up at 449 ms, one at 450 ms.
  EXPECT_EQ(mouse_ups(), 1u);
  EXPECT_FALSE(mac.dragged_window());
  loop.advance(ms(100));
  // Released without a switch, the window stays on the first Space.
  EXPECT_EQ(find_window(pid, window).spaces, (std::vector<std::uint64_t>{first}));
}

TEST_F(DesktopTest, CarryingAWindowToAnotherSpaceMovesItThere) {
  const auto second = mac.add_space(display);
  const auto pid = add_app("Mail");
  const auto window = add_window(pid, "Inbox");
  start();
  const auto target = read([&](const Desktop& d) { return d.spaces().at(1); });

  auto record = find_window(pid, window);
  update([&](Desktop& d, DesktopContext& cx) { d.move_to_space(record, target, cx); });
  loop.advance(ms(500));
  // With a shortcut for the target Space, no line is logged.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(mouse_ups(), 1u);
  // Within 500 ms the drag has been released and the window is on the second Space.
  EXPECT_EQ(find_window(pid, window).spaces, (std::vector<std::uint64_t>{second}));
}

TEST_F(DesktopTest, ForwardedActionsChangeTheModelOnlyThroughNotifications) {
  const auto pid = add_app("Mail");
  const auto window = add_window(pid, "Inbox");
  start();
  auto record = find_window(pid, window);

  update([&](Desktop& d, DesktopContext&) { d.minimize(record); });
  // minimize leaves the model unchanged until the system's notification arrives.
  EXPECT_FALSE(find_window(pid, window).minimized);
  loop.advance(ms(50));
  // The notification is flushed 50 ms later, and the window is then minimized in the model.
  EXPECT_TRUE(find_window(pid, window).minimized);

  update([&](Desktop& d, DesktopContext&) { d.close(record); });
  loop.advance(ms(50));
  // Closing removes the window the same way, through the notification.
  EXPECT_TRUE(window_ids(pid).empty());
}

}  // namespace
}  // namespace tovra_test
