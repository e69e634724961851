#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tovra_core/platform/geometry.h"

namespace tovra_core::platform {

// One active display. Two screens are equal when every field is equal.
struct Screen {
  std::uint32_t display_id = 0;
  Frame frame;
  Frame visible_frame;  // the frame less menu bars, docks and panels
  bool is_main = false;
  std::string uuid;     // stable identifier of the display; empty when unavailable
  double scale = 2.0;   // backing scale factor
  friend bool operator==(const Screen&, const Screen&) = default;
};

// One Space (virtual desktop) of one display.
struct Space {
  std::optional<unsigned> index;  // 0-based among the user desktops of all displays
  std::string display;            // the owning display's identifier (a Screen's uuid)
  std::uint64_t id = 0;
  bool fullscreen = false;        // not a user desktop
  friend bool operator==(const Space&, const Space&) = default;
};

}  // namespace tovra_core::platform
