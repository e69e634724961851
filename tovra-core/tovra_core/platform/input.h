#pragma once
// Global input relayed to the gestures.
#include <cstdint>
#include <variant>

#include "tovra_core/platform/geometry.h"

namespace tovra_core::platform {

struct Modifiers {
  bool control = false;
  bool option = false;
  bool shift = false;
  bool command = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A pointer location (global top-left space) or the state of the four modifiers.
using Input = std::variant<Point, Modifiers>;

// Event masks of the input observers, as the system's event monitors take them.
enum class InputMask : std::uint64_t {
  FlagsChanged = 0x1000,     // modifier keys
  PointerMoved = 0x80000E0,  // pointer moved, and dragged with any button
};

}  // namespace tovra_core::platform
