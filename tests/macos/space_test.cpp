// Spaces, their switch shortcuts, and the remote token.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/private/private.h"
#include "tovra_macos/space/space.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Change;
using tovra_core::platform::Space;

// Tests how the macOS platform lists Spaces and moves between them. Desktop numbering runs across
// displays, and unreadable records are skipped without using up a number. Each display has its own
// current Space. Switching is done by enabling a desktop's hot key and posting its key events, and
// the resulting change reaches a watcher once the loop runs. Private window-server queries relate
// windows to Spaces, and windows are looked up through a remote token whose byte layout is checked
// exactly.
class SpaceTest : public tovra_test::MacSim {};

// The main display has its first Space plus three added, one of them full-screen; the second
// display has its first Space plus two added, so there are 7 in all.
TEST_F(SpaceTest, DesktopsAreNumberedAcrossDisplaysAndFullScreenSpacesGetNoIndex) {
  auto second = sim.add_display({1440, 0, 1920, 1080});
  sim.add_space(main_display);
  auto fullscreen = sim.add_space(main_display, true);
  sim.add_space(main_display);
  sim.add_space(second);
  sim.add_space(second);

  auto spaces = platform.spaces();
  ASSERT_EQ(spaces.size(), 7u);
  std::vector<std::optional<unsigned>> indices;
  for (auto& s : spaces) indices.push_back(s.index);
  // The main display's Spaces take 0, 1, none (the full-screen one) and 2; the second display's
  // Spaces continue at 3, 4 and 5.
  EXPECT_EQ(indices, (std::vector<std::optional<unsigned>>{0, 1, std::nullopt, 2, 3, 4, 5}));
  EXPECT_TRUE(spaces[2].fullscreen);
  EXPECT_EQ(spaces[2].id, fullscreen);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(spaces[i].display, sim.display_identifier(main_display));
  for (int i = 4; i < 7; ++i) EXPECT_EQ(spaces[i].display, sim.display_identifier(second));
}

TEST_F(SpaceTest, UnreadableRecordsAreLeftOutWithoutAdvancingTheNumbering) {
  auto second = sim.add_display({1440, 0, 1920, 1080});
  auto third = sim.add_display({3360, 0, 1920, 1080});
  auto broken = sim.add_space(main_display);
  auto after = sim.add_space(main_display);
  sim.add_space(second);
  // The main display's Space whose id is dropped leaves its list, and the second display, with its
  // identifier gone, loses both of its Spaces.
  sim.drop_space_id(broken);
  sim.drop_display_identifier(second);
  auto spaces = platform.spaces();
  ASSERT_EQ(spaces.size(), 3u);
  EXPECT_EQ(spaces[0].index, 0u);
  EXPECT_EQ(spaces[1].id, after);
  EXPECT_EQ(spaces[1].index, 1u);
  EXPECT_EQ(spaces[2].display, sim.display_identifier(third));
  // The third display's first Space is numbered 2, right after `after`, because the dropped
  // records did not advance the count.
  EXPECT_EQ(spaces[2].index, 2u);
}

TEST_F(SpaceTest, TheCurrentSpaceIsThatOfItsDisplay) {
  auto second = sim.add_display({1440, 0, 1920, 1080});
  auto spaces = platform.spaces();
  ASSERT_EQ(spaces.size(), 2u);
  // A new display's first Space is its current one.
  EXPECT_TRUE(platform.is_current(spaces[0]));
  EXPECT_TRUE(platform.is_current(spaces[1]));
  auto more = sim.add_space(second);
  sim.set_current_space(more);
  EXPECT_EQ(platform.current_space(sim.display_identifier(second)), more);
  EXPECT_FALSE(platform.is_current(spaces[1]));
  // An unknown display identifier yields Space id 0.
  EXPECT_EQ(platform.current_space("no such display"), 0u);
}

TEST_F(SpaceTest, PressingTheShortcutSwitchesTheSpaceAndAnnouncesIt) {
  std::vector<Change> seen;
  auto watcher = platform.watcher([&](const Change& c) { seen.push_back(c); });
  // The comma operator adds two Spaces and keeps the second id, which the platform lists at index
  // 2.
  auto third = (sim.add_space(main_display), sim.add_space(main_display));
  auto spaces = platform.spaces();
  ASSERT_TRUE(platform.enable_shortcut(spaces[2]));
  ASSERT_TRUE(platform.press_shortcut(spaces[2]));
  // Key-down with the shortcut's modifiers, then key-up with none.
  ASSERT_EQ(sim.posted_events().size(), 2u);
  EXPECT_TRUE(sim.posted_events()[0].key_down);
  EXPECT_EQ(sim.posted_events()[0].flags, sim::control_flag);
  EXPECT_FALSE(sim.posted_events()[1].key_down);
  EXPECT_EQ(sim.posted_events()[1].flags, 0u);
  // The posted keys moved the main display to `third` at once, but the watcher hears of it only
  // after the loop runs.
  EXPECT_EQ(sim.current_space(main_display), third);
  loop.run_until_idle();
  EXPECT_EQ(seen, std::vector<Change>{Change::space_changed()});
}

TEST_F(SpaceTest, TheSeventeenthDesktopHasNoShortcut) {
  // These 16 plus the first Space make 17 desktops, so the last one has index 16.
  for (int i = 0; i < 16; ++i) sim.add_space(main_display);
  auto spaces = platform.spaces();
  ASSERT_EQ(spaces.size(), 17u);
  ASSERT_EQ(spaces[16].index, 16u);
  EXPECT_FALSE(platform.enable_shortcut(spaces[16]));
  EXPECT_FALSE(platform.press_shortcut(spaces[16]));
  EXPECT_TRUE(sim.posted_events().empty());
}

TEST_F(SpaceTest, ADesktopWhoseShortcutHasNoKeyCannotBeSwitchedTo) {
  for (int i = 0; i < 11; ++i) sim.add_space(main_display);
  auto spaces = platform.spaces();
  ASSERT_EQ(spaces[11].index, 11u);  // desktop 12: hot key 129, unassigned by default
  EXPECT_FALSE(platform.enable_shortcut(spaces[11]));
  EXPECT_FALSE(platform.press_shortcut(spaces[11]));
  EXPECT_TRUE(sim.posted_events().empty());
}

TEST_F(SpaceTest, ADisabledShortcutIsEnabledAndThenWorks) {
  auto second = sim.add_space(main_display);
  // Hot key 119 belongs to the desktop at index 1; it is stored here disabled with key 19 and the
  // control modifier.
  sim.set_hot_key(119, sim::HotKey{19, std::uint32_t(sim::control_flag), false});
  auto spaces = platform.spaces();

  // Pressed while off, the keys do nothing.
  ASSERT_TRUE(platform.press_shortcut(spaces[1]));
  EXPECT_NE(sim.current_space(main_display), second);

  EXPECT_TRUE(platform.enable_shortcut(spaces[1]));
  // Enabling writes the hot key's enabled flag back into the simulated system.
  EXPECT_TRUE(sim.hot_key(119)->enabled);
  ASSERT_TRUE(platform.press_shortcut(spaces[1]));
  EXPECT_EQ(sim.current_space(main_display), second);
}

TEST_F(SpaceTest, AFullScreenSpaceHasNoShortcut) {
  auto id = sim.add_space(main_display, true);
  // The Space has no index and is marked full-screen, which is enough for both calls to refuse it.
  Space s{std::nullopt, sim.display_identifier(main_display), id, true};
  EXPECT_FALSE(platform.enable_shortcut(s));
  EXPECT_FALSE(platform.press_shortcut(s));
}

TEST_F(SpaceTest, SpacesForWindowsAndWindowsInSpacesAnswerFromTheWindowServer) {
  auto pid = launch("Mail");
  auto other = sim.add_space(main_display);
  auto here = sim.current_space(main_display);
  auto a = open(pid, "A");
  auto b = open(pid, "B");
  // Window `a` stays only on the current Space, while `b` is placed on both Spaces.
  sim.set_window_spaces(b, {here, other});
  // Spaces come back in the order they were set; below, an unknown window id yields an empty list.
  EXPECT_EQ(private_::spaces_for_windows({b}), (std::vector<std::uint64_t>{here, other}));
  EXPECT_EQ(private_::windows_in_spaces({other}), (std::set<std::uint32_t>{b}));
  EXPECT_EQ(private_::windows_in_spaces({here}), (std::set<std::uint32_t>{a, b}));
  EXPECT_TRUE(private_::spaces_for_windows({12345}).empty());
}

TEST_F(SpaceTest, TheRemoteTokenIsLaidOutByteForByte) {
  // The 32-bit argument fills the first four bytes, least significant first, followed by four zero
  // bytes; the 64-bit argument fills the last eight bytes, also least significant first.
  auto token = private_::remote_token(0x01020304, 0x1112131415161718ull);
  const std::vector<std::uint8_t> expected{0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x63,
                                           0x6F, 0x63, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11};
  EXPECT_EQ(token, expected);
}

TEST_F(SpaceTest, ARemoteTokenReachesAWindowThatAccessibilityDoesNotList) {
  auto pid = launch("Mail");
  auto other = sim.add_space(main_display);
  auto id = open(pid, "Elsewhere");
  sim.set_window_spaces(id, {other});
  // The window sits only on another Space, yet the token built from its element's uid still finds
  // it.
  auto element = private_::element_with_token(pid, sim.window_element(id).uid);
  ASSERT_TRUE(element);
  EXPECT_EQ(private_::window_id(*element), id);
  EXPECT_FALSE(private_::element_with_token(pid, 999));
  // An unknown uid or an unknown process yields no element.
  EXPECT_FALSE(private_::element_with_token(4242, 1));
}

}  // namespace
}  // namespace tovra_macos
