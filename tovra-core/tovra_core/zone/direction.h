#pragma once
// The eight directions of the ring gesture, how a pointer movement becomes one of them,
// and the zone each selects by default. Read as `direction::of`, `direction::index`,
// `direction::name`, `direction::default_zone`.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tovra_core/zone/zone.h"

namespace tovra_core::zone {

// The value is the direction's index, clockwise from straight up.
enum class Direction : std::uint8_t {
  Up = 0,
  UpRight = 1,
  Right = 2,
  DownRight = 3,
  Down = 4,
  DownLeft = 5,
  Left = 6,
  UpLeft = 7,
};

// Every direction, in index order.
inline constexpr std::array<Direction, 8> all_directions = {
    Direction::Up,   Direction::UpRight,  Direction::Right, Direction::DownRight,
    Direction::Down, Direction::DownLeft, Direction::Left,  Direction::UpLeft,
};

namespace direction {

// The smallest movement, in points, that picks a direction.
inline constexpr double threshold = 24;

// The direction of a pointer movement (dx, dy) in points, y growing downwards: absent
// when the movement is shorter than `threshold`; otherwise the direction whose 45°
// sector holds the bearing, a bearing exactly between two sectors going to the
// clockwise one.
std::optional<Direction> of(double dx, double dy);

// 0 to 7, clockwise from Up.
constexpr std::size_t index(Direction direction) { return static_cast<std::size_t>(direction); }

// The name used in stored keys ("up", "up-right", ...).
std::string_view name(Direction direction);

// The zone the direction selects when the user has chosen none.
Zone default_zone(Direction direction);

}  // namespace direction
}  // namespace tovra_core::zone
