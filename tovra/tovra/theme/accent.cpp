/*
 * Holds an accent to the 8-bit grid, or picks a fixed blue for the given brightness when no accent
 * is supplied.
 */
#include "tovra/theme/accent.h"

#include <algorithm>
#include <cmath>

namespace tovra::theme {
namespace {

constexpr double steps = 255.0;
constexpr tovra_core::platform::Rgb light_system_blue{0 / steps, 122 / steps, 255 / steps};
constexpr tovra_core::platform::Rgb dark_system_blue{10 / steps, 132 / steps, 255 / steps};

}  // namespace

double quantise(double component) {
  if (std::isnan(component)) return 0;
  // For example, 0.5 gives 127.5, which rounds to 128, so the result is 128/255; 1.2 is first
  // clamped to 1.
  return std::round(std::clamp(component, 0.0, 1.0) * steps) / steps;
}

tovra_core::platform::Rgb accent_rgb(const std::optional<tovra_core::platform::Rgb>& accent, Brightness brightness) {
  if (!accent) return brightness == Brightness::Dark ? dark_system_blue : light_system_blue;
  return {quantise(accent->red), quantise(accent->green), quantise(accent->blue)};
}

}  // namespace tovra::theme
