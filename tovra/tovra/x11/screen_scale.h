#pragma once
// The scale Qt applies on a monitor (its device-pixel ratio), which the Linux backend
// takes as that screen's scale, so that the model's points are Qt's logical pixels.
#include <string>

#include "tovra_core/platform/geometry.h"

namespace tovra::x11 {

// The device-pixel ratio of the QScreen named like the RandR monitor; else of the one
// whose native origin is the monitor's (Qt keeps a screen's origin unscaled); else of
// the primary screen; 1 without a Qt application or screens.
double screen_scale(const std::string& monitor, const tovra_core::platform::Frame& pixels);

}  // namespace tovra::x11
