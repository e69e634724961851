#include "tovra_core/zone/direction.h"

#include <cmath>
#include <numbers>

namespace tovra_core::zone::direction {

namespace {

// Indexed by the direction's index.
constexpr std::array<std::string_view, all_directions.size()> names = {
    "up", "up-right", "right", "down-right", "down", "down-left", "left", "up-left",
};

// Indexed by the direction's index: up fills the screen, down centres, the sides take
// the halves and the diagonals the quarters.
constexpr std::array<Zone, all_directions.size()> default_zones = {
    Zone::Fill,    Zone::TopRight,   Zone::RightHalf, Zone::BottomRight,
    Zone::Centred, Zone::BottomLeft, Zone::LeftHalf,  Zone::TopLeft,
};

}  // namespace

std::optional<Direction> of(double dx, double dy) {
  if (!(std::hypot(dx, dy) >= threshold)) return std::nullopt;
  // Fraction of a full turn clockwise from straight up, brought into [0, 1).
  double turn = std::fmod(std::atan2(dx, -dy) / (2 * std::numbers::pi), 1.0);
  if (turn < 0) turn += 1;
  // std::round takes halves away from zero, so a bearing between two sectors goes to
  // the clockwise one.
  const auto sector = static_cast<std::size_t>(std::round(turn * all_directions.size()));
  return all_directions[sector % all_directions.size()];
}

std::string_view name(Direction direction) { return names[index(direction)]; }

Zone default_zone(Direction direction) { return default_zones[index(direction)]; }

}  // namespace tovra_core::zone::direction
