/*
 * Converts a window's size in points to a requested picture size in pixels, shrinking both sides
 * by one factor so the aspect ratio holds.
 */
#include "tovra_core/previews/capture_size.h"

#include <algorithm>
#include <cmath>

namespace tovra_core::previews {

namespace {

std::uint32_t pixels(double value) {
  const double rounded = std::round(value);  // half away from zero
  if (!std::isfinite(rounded) || rounded <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(rounded, max_capture_side));
}

}  // namespace

PixelSize capture_size(double width, double height, double scale) {
  const double w = width * scale, h = height * scale;
  // The 1.0 floor keeps the division finite at zero size. Example: 5000×3000 at scale 2 is
  // 10000×6000, shrink 0.8192, giving 8192×4915.
  const double shrink = std::min(max_capture_side / std::max({w, h, 1.0}), 1.0);
  return PixelSize{pixels(w * shrink), pixels(h * shrink)};
}

}  // namespace tovra_core::previews
