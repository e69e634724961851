#pragma once
// Which feature the settings window's illustration plays, and which preview situation.
// Plain values without Qt.
#include <cstdint>
#include <optional>

#include "tovra_core/zone/direction.h"

namespace tovra::settings::illustration {

enum class DemoKind : std::uint8_t { Panel, Preview, Move, Resize, Ring };

// One byte: a ring gesture in a direction (the direction's index, 0 to 7), or the
// panel (8), a preview (9), a move (10) or a resize (11).
struct Demo {
  std::uint8_t value = 8;

  static constexpr Demo ring(tovra_core::zone::Direction direction) {
    return Demo{static_cast<std::uint8_t>(tovra_core::zone::direction::index(direction))};
  }
  static constexpr Demo panel() { return Demo{8}; }
  static constexpr Demo preview() { return Demo{9}; }
  static constexpr Demo move() { return Demo{10}; }
  static constexpr Demo resize() { return Demo{11}; }

  constexpr DemoKind kind() const {
    switch (value) {
      case 8: return DemoKind::Panel;
      case 9: return DemoKind::Preview;
      case 10: return DemoKind::Move;
      case 11: return DemoKind::Resize;
      default: return DemoKind::Ring;
    }
  }
  // The ring's direction; absent for every other kind.
  constexpr std::optional<tovra_core::zone::Direction> direction() const {
    if (value > 7) return std::nullopt;
    return static_cast<tovra_core::zone::Direction>(value);
  }

  friend bool operator==(const Demo&, const Demo&) = default;
};

// The preview situation the Previews page's illustration plays.
enum class Scenario : std::uint8_t { Visible = 0, Minimized = 1, OtherSpace = 2 };

}  // namespace tovra::settings::illustration
