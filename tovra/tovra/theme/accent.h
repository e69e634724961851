#pragma once
// The accent colour as the theme uses it: the system's accent held to the 8-bit grid,
// or the system blue of the light or dark appearance when there is none.
#include <optional>

#include "tovra_core/platform/platform.h"

namespace tovra::theme {

enum class Brightness { Light, Dark };

// One component clamped to 0..1 and held to the nearest step of 1/255, halves rounded
// away from zero. A component that is not a number counts as 0.
double quantise(double component);

// The accent's red, green and blue, each quantised; absent accent: 0, 122, 255 in light
// and 10, 132, 255 in dark.
tovra_core::platform::Rgb accent_rgb(const std::optional<tovra_core::platform::Rgb>& accent, Brightness brightness);

}  // namespace tovra::theme
