#pragma once
// Rectangles and screen edges in points, in the global top-left coordinate space:
// origin at the top-left corner of the main display, y growing downwards.
#include <cstdint>

namespace tovra_core::platform {

struct Frame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The screen edge at which the panel sits.
enum class Side : std::uint8_t { Left = 0, Right = 1 };

}  // namespace tovra_core::platform
