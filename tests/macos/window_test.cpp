// Windows: the window test in every enumeration, the remote-token walk, and the
// operations on one window as the simulated desktop sees them.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/overlay/overlay.h"
#include "tovra_macos/private/private.h"
#include "tovra_macos/space/space.h"
#include "tovra_macos/window/window.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;
using tovra_core::runtime::milliseconds;

// Tests the macOS platform's window operations against the simulated desktop. One table runs a
// single window test through the three enumerations: `listed_windows` applies the full test, while
// the window-server list and `window_at` judge only by layer and size. Other cases cover the
// remote-token walk and its time budget, timeouts for slow applications, and refresh and writes.
// They also check closing, focusing and grabbing a window, all seen through the calls, events and
// records the simulated system logs. The two helpers answer whether a window id is in the
// platform's listed windows or in the window server's per-process ids.
class WindowTest : public tovra_test::MacSim {
 protected:
  // This scans the platform's accessibility listing for the process, so it is true only for
  // windows that pass the full window test.
  bool listed(std::int32_t pid, std::uint32_t id) {
    for (auto& w : platform.listed_windows(pid))
      if (w.id == id) return true;
    return false;
  }
  bool known_to_window_server(std::int32_t pid, std::uint32_t id) {
    auto all = platform.window_ids_by_process();
    // Checking `count(pid)` first stops the lookup of a process the server does not know.
    return all.count(pid) && all[pid].count(id);
  }
};

TEST_F(WindowTest, TheWindowTestHoldsInEveryEnumeration) {
  struct Case {
    const char* what;
    Frame frame;
    std::optional<std::string> subrole;
    std::int32_t level;
    bool level_readable;
    bool qualifies;
  } cases[] = {
      {"standard window", {100, 100, 800, 600}, "AXStandardWindow", 0, true, true},
      {"dialog", {100, 100, 400, 300}, "AXDialog", 0, true, true},
      {"unreadable subrole", {100, 100, 400, 300}, std::nullopt, 0, true, true},
      {"unreadable level", {100, 100, 400, 300}, "AXStandardWindow", 0, false, true},
      {"smallest real window", {100, 100, 100, 50}, "AXStandardWindow", 0, true, true},
      {"99 wide", {100, 100, 99, 600}, "AXStandardWindow", 0, true, false},
      {"49 high", {100, 100, 600, 49}, "AXStandardWindow", 0, true, false},
      {"floating subrole", {100, 100, 400, 300}, "AXFloatingWindow", 0, true, false},
      {"unknown subrole", {100, 100, 400, 300}, "AXUnknown", 0, true, false},
      {"panel at level 3", {100, 100, 400, 300}, "AXStandardWindow", 3, true, false},
  };
  for (const auto& c : cases) {
    auto pid = launch(c.what);
    sim::WindowSpec desc;
    desc.pid = pid;
    desc.frame = c.frame;
    desc.subrole = c.subrole;
    desc.level = c.level;
    desc.level_readable = c.level_readable;
    auto id = sim.add_window(desc);
    EXPECT_EQ(listed(pid, id), c.qualifies) << c.what;
    // The window server judges by layer and size only.
    bool server = c.frame.width >= 100 && c.frame.height >= 50 && c.level == 0;
    EXPECT_EQ(known_to_window_server(pid, id), server) << c.what;
    sim.focus_window(id);
    // For the standard window the centre is (100 + 800 / 2, 100 + 600 / 2) = (500, 400).
    auto centre = Point{c.frame.x + c.frame.width / 2, c.frame.y + c.frame.height / 2};
    // The window under the pointer follows the window server's rule, so a floating subrole is
    // still found there.
    EXPECT_EQ(platform.window_at(centre) == std::optional<std::uint32_t>(id), server) << c.what;
    // Quitting removes this case's window before the next case opens another at the same place.
    sim.quit_app(pid);
  }
}

TEST_F(WindowTest, AWindowRecordCarriesEveryFieldOfTheWindow) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox", {10, 30, 640, 480});
  sim.set_minimized(id, true);
  auto windows = platform.listed_windows(pid);
  ASSERT_EQ(windows.size(), 1u);
  const auto& w = windows[0];
  EXPECT_EQ(w.title, "Inbox");
  EXPECT_EQ(w.id, id);
  EXPECT_EQ(w.pid, pid);
  EXPECT_EQ(w.frame, (Frame{10, 30, 640, 480}));
  EXPECT_TRUE(w.minimized);
  EXPECT_FALSE(w.fullscreen);
  // A window opened by the fixture is placed on the main display's current Space.
  EXPECT_EQ(w.spaces, std::vector<std::uint64_t>{sim.current_space(main_display)});
  EXPECT_TRUE(w.element);
}

TEST_F(WindowTest, WindowsOnOtherSpacesAreKnownToTheWindowServerButNotListed) {
  auto pid = launch("Mail");
  auto here = open(pid, "Here");
  auto elsewhere_space = sim.add_space(main_display);
  auto elsewhere = open(pid, "Elsewhere");
  sim.set_window_spaces(elsewhere, {elsewhere_space});
  auto nowhere = open(pid, "Nowhere");
  // A window placed on no Space is missing even from the window server's ids.
  sim.set_window_spaces(nowhere, {});  // off screen and placed on no Space

  EXPECT_TRUE(listed(pid, here));
  EXPECT_FALSE(listed(pid, elsewhere));
  EXPECT_TRUE(known_to_window_server(pid, here));
  EXPECT_TRUE(known_to_window_server(pid, elsewhere));
  EXPECT_FALSE(known_to_window_server(pid, nowhere));
}

TEST_F(WindowTest, TheOwnWindowsAreNeverTheWindowUnderThePointer) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox", {0, 0, 800, 600});
  auto panel = sim.add_own_window({0, 0, 400, 400});
  ASSERT_TRUE(overlay::order_front(panel));
  // The overlay panel is in front at (100, 100), but the platform's own windows are skipped, so
  // Mail's window is found.
  EXPECT_EQ(platform.window_at({100, 100}), id);
  // (900, 700) lies outside the 800 × 600 window at the origin, so nothing is found.
  EXPECT_EQ(platform.window_at({900, 700}), std::nullopt);
}

TEST_F(WindowTest, TheWindowUnderThePointerFollowsMovesMinimisingAndHiding) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox", {0, 0, 400, 300});
  EXPECT_EQ(platform.window_at({100, 100}), id);
  sim.move_window(id, {500, 0});
  // After the move the window covers x from 500 to 900, so (100, 100) misses it and (600, 100)
  // hits it.
  EXPECT_EQ(platform.window_at({100, 100}), std::nullopt);
  EXPECT_EQ(platform.window_at({600, 100}), id);
  sim.set_minimized(id, true);
  EXPECT_EQ(platform.window_at({600, 100}), std::nullopt);
  sim.set_minimized(id, false);
  sim.hide_app(pid, true);
  EXPECT_EQ(platform.window_at({600, 100}), std::nullopt);
  sim.hide_app(pid, false);
  sim.set_current_space(sim.add_space(main_display));
  // Minimising the window, hiding its application, or switching to another Space each removes it
  // from the pointer test.
  EXPECT_EQ(platform.window_at({600, 100}), std::nullopt);
}

TEST_F(WindowTest, TheWalkFindsWindowsOnOtherSpacesThroughRemoteTokens) {
  auto pid = launch("Mail");
  auto other = sim.add_space(main_display);
  auto a = open(pid, "A");
  auto b = open(pid, "B");
  sim.set_window_spaces(a, {other});
  sim.set_window_spaces(b, {other});
  std::uint64_t cursor = 0;
  auto step = platform.walk_step(pid, cursor, milliseconds(8));
  // An 8 ms budget covers both windows, so the walk finishes and leaves the cursor at the end of
  // the token range.
  EXPECT_TRUE(step.done);
  EXPECT_EQ(cursor, window::token_search_end);
  std::set<std::uint32_t> found;
  for (auto& w : step.found) found.insert(w.id);
  EXPECT_EQ(found, (std::set<std::uint32_t>{a, b}));
}

TEST_F(WindowTest, AWalkWithAZeroBudgetTriesNothing) {
  auto pid = launch("Mail");
  open(pid, "A");
  std::uint64_t cursor = 0;
  auto step = platform.walk_step(pid, cursor, milliseconds(0));
  // From cursor 0 a zero budget tries no token, so the walk is not done and the cursor does not
  // move.
  EXPECT_FALSE(step.done);
  EXPECT_EQ(cursor, 0u);
  EXPECT_TRUE(step.found.empty());

  cursor = 1000;
  step = platform.walk_step(pid, cursor, milliseconds(0));
  // From cursor 1000 a zero-budget walk reports done while leaving the cursor where it was.
  EXPECT_TRUE(step.done);
  EXPECT_EQ(cursor, 1000u);
}

TEST_F(WindowTest, AWalkStopsWhenItsBudgetRunsOutAndResumesAtTheCursor) {
  auto pid = launch("Mail");
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(open(pid, std::string("W").append(std::to_string(i))));
  // Every request costs 1 ms: a window and its two buttons take 3 ms to try.
  sim.set_request_cost(pid, milliseconds(1));

  std::uint64_t cursor = 0;
  auto start = loop.now();
  auto first = platform.walk_step(pid, cursor, milliseconds(8));
  EXPECT_FALSE(first.done);
  // Stops at the first check after the budget: within it plus at most one request.
  EXPECT_LE(loop.now() - start, milliseconds(8 + 1));
  // Three of the four windows fit in the first 8 ms step; the second step resumes at the cursor
  // and finds the rest.
  EXPECT_EQ(first.found.size(), 3u);
  auto second = platform.walk_step(pid, cursor, milliseconds(8));
  EXPECT_TRUE(second.done);
  EXPECT_EQ(first.found.size() + second.found.size(), ids.size());
}

TEST_F(WindowTest, AnUnresponsiveApplicationListsNoWindowsWithinItsTimeout) {
  auto pid = launch("Stuck");
  open(pid, "A");
  sim.set_slow(pid, true);
  // This caps each accessibility wait, so a stuck application costs a fixed amount of time rather
  // than hanging.
  platform.bound_waits();
  auto start = loop.now();
  EXPECT_TRUE(platform.listed_windows(pid).empty());
  // The listing takes exactly 200 ms of virtual time before it gives up and returns nothing.
  EXPECT_EQ(loop.now() - start, milliseconds(200));
  EXPECT_EQ(platform.focused_window_of(pid), std::nullopt);
}

TEST_F(WindowTest, ClosingAFullScreenWindowLeavesFullScreenThenPressesClose) {
  auto pid = launch("Movie");
  auto id = open(pid, "Film");
  auto desktop = sim.current_space(main_display);
  sim.set_fullscreen(id, true);
  auto windows = platform.listed_windows(pid);
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_TRUE(windows[0].fullscreen);

  // The platform leaves full screen first, so pressing close does not act on a full-screen window.
  platform.close(windows[0]);
  ASSERT_GE(sim.ax_calls().size(), 2u);
  EXPECT_EQ(sim.ax_calls()[0].what, "AXFullScreen");
  EXPECT_EQ(sim.ax_calls()[0].value.as_boolean(), false);
  EXPECT_EQ(sim.ax_calls()[1].what, "AXPress");
  EXPECT_EQ(sim.window(id), nullptr);
  // Afterwards the main display is back on the desktop it showed before the window went full
  // screen.
  EXPECT_EQ(sim.current_space(main_display), desktop);
}

TEST_F(WindowTest, RefreshRereadsAndReportsAWindowThatNoLongerQualifies) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto w = platform.listed_windows(pid).at(0);
  sim.set_title(id, "Sent");
  sim.move_window(id, {7, 8});
  // Refresh rereads the title and position into `w` and reports that the window still qualifies.
  ASSERT_TRUE(platform.refresh(w));
  EXPECT_EQ(w.title, "Sent");
  EXPECT_EQ(w.frame.x, 7);
  sim.resize_window(id, 90, 600);
  // At 90 wide the window fails the 100-point minimum, so refresh reports false and does not write
  // into `w`.
  EXPECT_FALSE(platform.refresh(w));
  // 800 is the width from the fixture's default frame.
  EXPECT_EQ(w.frame.width, 800);  // unchanged
}

TEST_F(WindowTest, WritesMoveResizeAndMinimiseTheWindow) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto w = platform.listed_windows(pid).at(0);
  platform.set_position(w, {20, 40});
  platform.set_size(w, 500, 300);
  // A position write followed by a size write gives the whole new frame.
  EXPECT_EQ(sim.window(id)->frame, (Frame{20, 40, 500, 300}));
  platform.minimize(w);
  EXPECT_TRUE(sim.window(id)->minimized);
  platform.unminimize(w);
  EXPECT_FALSE(sim.window(id)->minimized);
}

TEST_F(WindowTest, TheEventRecordIsLaidOutByteForByte) {
  for (std::uint8_t phase : {1, 2}) {
    auto record = window::event_record(0x11223344, phase);
    // Each record is 248 bytes, and every byte not named below must be zero.
    ASSERT_EQ(record.size(), 248u);
    for (std::size_t i = 0; i < record.size(); ++i) {
      std::uint8_t expected = 0;
      if (i == 4) expected = 0xF8;
      else if (i == 8) expected = phase;
      else if (i >= 32 && i <= 47) expected = 0xFF;
      else if (i == 58) expected = 0x10;
      else if (i == 60) expected = 0x44;
      else if (i == 61) expected = 0x33;
      else if (i == 62) expected = 0x22;
      else if (i == 63) expected = 0x11;
      EXPECT_EQ(record[i], expected) << "byte " << i << " of phase " << int(phase);
    }
  }
}

TEST_F(WindowTest, FocusBringsTheProcessAndTheWindowForward) {
  auto mail = launch("Mail");
  auto notes = launch("Notes");
  auto back = open(mail, "Back");
  open(mail, "Front");
  open(notes, "Other");
  // Another application is made active, so focusing Mail's back window must change both the active
  // application and the focused window.
  sim.activate_app(notes);
  tovra_core::platform::Window w;
  for (auto& x : platform.listed_windows(mail))
    if (x.id == back) w = x;

  platform.focus(w);
  ASSERT_EQ(sim.front_requests().size(), 1u);
  EXPECT_EQ(sim.front_requests()[0].pid, mail);
  EXPECT_EQ(sim.front_requests()[0].window, back);
  // The front request names Mail's process and the chosen window.
  EXPECT_EQ(sim.front_requests()[0].mode, 0x200u);
  ASSERT_EQ(sim.posted_records().size(), 2u);
  EXPECT_EQ(sim.posted_records()[0][8], 1);
  // Two event records are posted, phase 1 and then phase 2, as built by `event_record`.
  EXPECT_EQ(sim.posted_records()[1][8], 2);
  EXPECT_EQ(sim.ax_calls().back().what, "AXRaise");
  EXPECT_EQ(sim.active_app(), mail);
  EXPECT_EQ(sim.focused_window(mail), back);
  EXPECT_EQ(platform.focused_window_of(mail), back);
  // The window finishes focused, active and at the front of the z order, and the accessibility
  // raise is the last call made.
  EXPECT_EQ(sim.z_order().front(), back);
}

TEST_F(WindowTest, FocusOfAWindowOnAnotherSpaceShowsThatSpace) {
  auto pid = launch("Mail");
  auto other = sim.add_space(main_display);
  auto id = open(pid, "Elsewhere");
  sim.set_window_spaces(id, {other});
  std::uint64_t cursor = 0;
  // Only the token walk finds a window on another Space, so it supplies the record passed to
  // focus.
  auto found = platform.walk_step(pid, cursor, milliseconds(8)).found;
  ASSERT_EQ(found.size(), 1u);
  platform.focus(found[0]);
  // Focusing this window switches the main display to the Space that holds it.
  EXPECT_EQ(sim.current_space(main_display), other);
}

TEST_F(WindowTest, FocusStillRaisesWhenTheProcessIsGone) {
  auto pid = launch("Mail");
  open(pid, "Inbox");
  auto w = platform.listed_windows(pid).at(0);
  w.pid = 9999;  // no such process
  platform.focus(w);
  // With no such process there is no front request, but the accessibility raise is still made.
  EXPECT_TRUE(sim.front_requests().empty());
  EXPECT_EQ(sim.ax_calls().back().what, "AXRaise");
}

TEST_F(WindowTest, AGrabHeldAcrossASpaceSwitchCarriesTheWindow) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox", {200, 100, 800, 600});
  auto target = sim.add_space(main_display);
  auto w = platform.listed_windows(pid).at(0);

  // The grab posts its events and returns the point where the mouse was pressed.
  auto pressed = platform.grab(w);
  ASSERT_TRUE(pressed);
  // 40 points right of the minimise button, level with its middle.
  EXPECT_EQ(*pressed, (Point{200 + 27 + 14 + 40, 100 + 6 + 8}));
  ASSERT_EQ(sim.posted_events().size(), 3u);
  EXPECT_EQ(sim.posted_events()[0].type, 5u);
  EXPECT_EQ(sim.posted_events()[1].type, 1u);
  EXPECT_EQ(sim.posted_events()[2].type, 6u);
  // The last of the three grab events sits one point right of and one point below the pressed
  // point, at (282, 115).
  EXPECT_EQ(sim.posted_events()[2].location, (Point{pressed->x + 1, pressed->y + 1}));
  EXPECT_EQ(sim.dragged_window(), id);

  auto spaces = platform.spaces();
  ASSERT_EQ(spaces.size(), 2u);
  // The Space switch happens while the window is held, so the drag carries the window to the new
  // Space.
  ASSERT_TRUE(platform.press_shortcut(spaces[1]));
  platform.release(*pressed);
  EXPECT_EQ(sim.posted_events().back().type, 2u);
  EXPECT_EQ(sim.dragged_window(), std::nullopt);
  EXPECT_EQ(sim.current_space(main_display), target);
  // Release ends the drag, and the window now belongs only to the target Space.
  EXPECT_EQ(sim.window(id)->spaces, std::vector<std::uint64_t>{target});
}

TEST_F(WindowTest, AWindowWithoutAMinimiseButtonCannotBeGrabbed) {
  auto pid = launch("Mail");
  sim::WindowSpec desc;
  desc.pid = pid;
  desc.has_buttons = false;
  sim.add_window(desc);
  auto w = platform.listed_windows(pid).at(0);
  // Without buttons the grab has no point to press, so it posts nothing and returns nothing.
  EXPECT_EQ(platform.grab(w), std::nullopt);
  EXPECT_TRUE(sim.posted_events().empty());
}

}  // namespace
}  // namespace tovra_macos
