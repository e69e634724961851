// Displays, their frames in the global top-left space, and the pointer.
#include <gtest/gtest.h>

#include <thread>

#include "support/mac_sim.h"
#include "tovra_macos/screen/screen.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;

// Tests that the macOS platform reports displays in the global top-left space and reads the
// pointer location. Each test scripts the simulated desktop through `sim`, starting from the
// fixture's one 1440 × 900 main display, and then queries `platform` or calls the `screen`
// functions directly. The cases cover converting AppKit frames, putting the main display first,
// falling back when a display has no AppKit screen, and returning no pointer when called off the
// main thread or when there is no display.
class ScreenTest : public tovra_test::MacSim {};

TEST_F(ScreenTest, TheVisibleFrameIsConvertedFromAppKitSpace) {
  // AppKit frames start at the bottom left, so the platform must flip the y axis against the
  // display height.
  sim.set_visible_frame(main_display, {0, 70, 1440, 805});
  auto screens = platform.screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1440, 900}));
  // The flipped y is 900 − (70 + 805) = 25, while the width and height stay as they are.
  EXPECT_EQ(screens[0].visible_frame, (Frame{0, 25, 1440, 805}));
  EXPECT_TRUE(screens[0].is_main);
  EXPECT_EQ(screens[0].uuid, sim.display_identifier(main_display));
  EXPECT_EQ(screens[0].scale, 2.0);
}

TEST_F(ScreenTest, ADisplayLeftOfTheMainOneHasNegativeCoordinatesAndSoDoesThePointer) {
  auto left = sim.add_display({-1440, 0, 1440, 900}, 1.0);
  auto screens = platform.screens();
  ASSERT_EQ(screens.size(), 2u);
  // The added display comes after the main one, and its frame keeps the negative x it was given.
  EXPECT_EQ(screens[1].display_id, left);
  EXPECT_EQ(screens[1].frame.x, -1440);
  EXPECT_EQ(screens[1].scale, 1.0);
  sim.move_pointer({-700, 300});
  EXPECT_EQ(platform.pointer_location(), (Point{-700, 300}));
}

TEST_F(ScreenTest, TheMainDisplayComesFirstWhateverTheSystemOrder) {
  auto other = sim.add_display({1440, 0, 1920, 1080});
  sim.set_main_display(other);
  // The system lists the old main display first, but the platform still puts the new main display
  // at index 0.
  sim.set_display_order({main_display, other});
  auto screens = platform.screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].display_id, other);
  EXPECT_TRUE(screens[0].is_main);
  EXPECT_FALSE(screens[1].is_main);
}

TEST_F(ScreenTest, ADisplayWithoutAnAppKitScreenUsesItsFrameAndScaleTwo) {
  auto other = sim.add_display({1440, 0, 1920, 1080}, 1.0);
  sim.set_has_ns_screen(other, false);
  auto screens = platform.screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1].visible_frame, screens[1].frame);
  // The display was added with scale 1.0, yet the fallback reports 2.0 and copies the frame as the
  // visible frame.
  EXPECT_EQ(screens[1].scale, 2.0);
}

TEST_F(ScreenTest, OffTheMainThreadScreensAreBareAndThereIsNoPointer) {
  sim.set_visible_frame(main_display, {0, 70, 1440, 805});
  std::vector<tovra_core::platform::Screen> screens;
  // The pointer starts with a value so that the nullopt checked below shows that the thread
  // actually wrote it.
  std::optional<Point> pointer{Point{}};
  std::thread([&] {
    // This calls the `screen` functions directly rather than going through `platform`, so the call
    // runs on this thread.
    screens = screen::screens();
    pointer = screen::pointer_location();
  }).join();
  ASSERT_EQ(screens.size(), 1u);
  // Off the main thread the visible frame is not converted, so it equals the frame despite the
  // inset set above.
  EXPECT_EQ(screens[0].visible_frame, screens[0].frame);
  EXPECT_EQ(pointer, std::nullopt);
}

TEST_F(ScreenTest, WithNoDisplayThereIsNoPointer) {
  sim.remove_display(main_display);
  EXPECT_TRUE(platform.screens().empty());
  // With no display the pointer has nothing to be located on, so it is absent.
  EXPECT_EQ(platform.pointer_location(), std::nullopt);
}

}  // namespace
}  // namespace tovra_macos
