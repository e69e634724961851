// Zones: stored names, labels, frames; directions: Direction::of and its boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "tovra_core/zone/direction.h"
#include "tovra_core/zone/zone.h"

namespace tovra_core::zone {
namespace {

using platform::Frame;

// One row per zone: the value, the name it is stored under, the label shown to people, and the
// frame it should take inside `area`.
struct ZoneCase {
  Zone zone;
  std::string_view stored;
  std::string_view label;
  Frame frame;  // within (0, 25, 1440, 875)
};

// The area starts 25 points down, so every y below carries that offset. The bottom half starts at
// 25 + 875 / 2 = 462.5. The centred frame is 80% of each side, 1152 × 700, inset by (1440 − 1152)
// / 2 = 144 and 25 + (875 − 700) / 2 = 112.5.
const Frame area{0, 25, 1440, 875};

const ZoneCase zone_cases[] = {
    {Zone::Fill, "fill", "Fill the screen", {0, 25, 1440, 875}},
    {Zone::Centred, "centred", "Centre at 80%", {144, 112.5, 1152, 700}},
    {Zone::LeftHalf, "left-half", "Left half", {0, 25, 720, 875}},
    {Zone::RightHalf, "right-half", "Right half", {720, 25, 720, 875}},
    {Zone::TopHalf, "top-half", "Top half", {0, 25, 1440, 437.5}},
    {Zone::BottomHalf, "bottom-half", "Bottom half", {0, 462.5, 1440, 437.5}},
    {Zone::TopLeft, "top-left", "Top-left quarter", {0, 25, 720, 437.5}},
    {Zone::TopRight, "top-right", "Top-right quarter", {720, 25, 720, 437.5}},
    {Zone::BottomLeft, "bottom-left", "Bottom-left quarter", {0, 462.5, 720, 437.5}},
    {Zone::BottomRight, "bottom-right", "Bottom-right quarter", {720, 462.5, 720, 437.5}},
};

TEST(ZoneTest, EveryZoneHasItsNameLabelAndFrame) {
  // Stops before the loop when the table and all_zones differ in length, so a zone added without a
  // row fails here.
  ASSERT_EQ(std::size(zone_cases), all_zones.size());
  for (const auto& c : zone_cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(stored_name(c.zone), c.stored);
    // Reading the stored name back must give the same zone, so stored names round-trip.
    EXPECT_EQ(from_stored(c.stored), c.zone);
    EXPECT_EQ(label(c.zone), c.label);
    EXPECT_EQ(frame(c.zone, area), c.frame);
  }
  // label also takes an empty optional, the choice of no zone at all.
  EXPECT_EQ(label(std::nullopt), "Do nothing");
}

TEST(ZoneTest, FramesKeepFractionsAndOffsets) {
  // Odd sizes are not rounded, and the area's origin carries into every frame.
  const Frame odd{-1001, 7, 1001, 333};
  // BottomRight takes the lower half of each side. The width is 1001 / 2 = 500.5 at x = −1001 +
  // 500.5 = −500.5, and the height is 333 / 2 = 166.5 at y = 7 + 166.5 = 173.5.
  EXPECT_EQ(frame(Zone::BottomRight, odd), (Frame{-500.5, 173.5, 500.5, 166.5}));
}

TEST(ZoneTest, FromStoredAcceptsOnlyTheExactName) {
  // Each text differs from a stored name only in case, spelling, spacing or a trailing newline, or
  // is empty or unknown. None may match.
  for (std::string_view text : {"Fill", "FILL", "centered", "left half", " fill", "fill ", "", "none", "left-half\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(from_stored(text), std::nullopt);
  }
  EXPECT_EQ(from_stored("top-half"), Zone::TopHalf);
}

// A movement of `distance` points at `degrees` clockwise from straight up.
std::optional<Direction> at_bearing(double degrees, double distance = 100) {
  const double radians = degrees * std::numbers::pi / 180;
  // Sine gives the rightward part and minus cosine the vertical part, since y grows downward. 0
  // degrees gives (0, −100), up, and 90 degrees gives about (100, 0), right.
  return direction::of(distance * std::sin(radians), -distance * std::cos(radians));
}

TEST(DirectionTest, OfPicksTheSectorOfTheMovement) {
  struct Case {
    double dx, dy;
    std::optional<Direction> expected;
  };
  // The threshold applies to the movement's length, not to each axis: (16.9, −16.9) is about 23.9
  // long and gives nothing, while (0, −24) just reaches it. A NaN component also gives no
  // direction.
  const Case cases[] = {
      {0, -24, Direction::Up},         // exactly the threshold
      {24, 0, Direction::Right},       //
      {0, 24, Direction::Down},        //
      {-24, 0, Direction::Left},       //
      {0, -23.9, std::nullopt},        // just short of it
      {16.9, -16.9, std::nullopt},     // diagonal under 24 points
      {0, 0, std::nullopt},            //
      {30, 0, Direction::Right},       //
      {0, 30, Direction::Down},        //
      {-30, 0, Direction::Left},       //
      {30, -30, Direction::UpRight},   //
      {30, 30, Direction::DownRight},  //
      {-30, 30, Direction::DownLeft},  //
      {-30, -30, Direction::UpLeft},   //
      {NAN, 0, std::nullopt},          //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EXPECT_EQ(direction::of(c.dx, c.dy), c.expected);
  }
}

TEST(DirectionTest, SectorsAre45DegreesAndHalvesGoClockwise) {
  // 23 and −23 degrees leave the Up sector while 22 and −22 stay in it, which puts Up's edges
  // between those bearings.
  EXPECT_EQ(at_bearing(23), Direction::UpRight);
  EXPECT_EQ(at_bearing(22), Direction::Up);
  EXPECT_EQ(at_bearing(-23), Direction::UpLeft);
  EXPECT_EQ(at_bearing(-22), Direction::Up);
  for (Direction d : all_directions) {
    // Index times 45 is the sector's centre bearing, so indices run clockwise from Up at 0
    // degrees.
    const double centre = 45.0 * static_cast<double>(direction::index(d));
    // The next index clockwise; for the last direction the modulo wraps back to the first.
    const Direction clockwise = all_directions[(direction::index(d) + 1) % all_directions.size()];
    SCOPED_TRACE(direction::name(d));
    EXPECT_EQ(at_bearing(centre), d);
    EXPECT_EQ(at_bearing(centre + 22.4), d);
    EXPECT_EQ(at_bearing(centre - 22.4), d);
    // A bearing exactly on a boundary goes to the clockwise sector.
    EXPECT_EQ(at_bearing(centre + 22.5), clockwise);  // exactly between two sectors
  }
}

TEST(DirectionTest, IndexNameAndDefaultZone) {
  struct Case {
    Direction direction;
    std::size_t index;
    std::string_view name;
    Zone zone;
  };
  const Case cases[] = {
      {Direction::Up, 0, "up", Zone::Fill},
      {Direction::UpRight, 1, "up-right", Zone::TopRight},
      {Direction::Right, 2, "right", Zone::RightHalf},
      {Direction::DownRight, 3, "down-right", Zone::BottomRight},
      {Direction::Down, 4, "down", Zone::Centred},
      {Direction::DownLeft, 5, "down-left", Zone::BottomLeft},
      {Direction::Left, 6, "left", Zone::LeftHalf},
      {Direction::UpLeft, 7, "up-left", Zone::TopLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(direction::index(c.direction), c.index);
    // all_directions is ordered by index, so index and the array invert each other.
    EXPECT_EQ(all_directions[c.index], c.direction);
    EXPECT_EQ(direction::name(c.direction), c.name);
    EXPECT_EQ(direction::default_zone(c.direction), c.zone);
  }
}

}  // namespace
}  // namespace tovra_core::zone
