#pragma once
// The pixel size a window's picture is requested at.
#include <cstdint>

namespace tovra_core::previews {

// The longest side of a requested picture, in pixels.
inline constexpr double max_capture_side = 8192;

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window's size in points times the screen's scale, scaled down so that the longer
// side is at most 8192 pixels, each side rounded half away from zero. Negative or
// non-finite inputs give 0 for that side.
PixelSize capture_size(double width, double height, double scale);

}  // namespace tovra_core::previews
