#pragma once
// Displays with their full and visible frames in the global top-left space, and the
// pointer. AppKit's bottom-left values are converted with H, the frame height of the
// first NSScreen (the main display): a rectangle (x, y, w, h) becomes (x, H − y − h,
// w, h) and a point (x, y) becomes (x, H − y).
#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/screen.h"

namespace tovra_macos::screen {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;
using tovra_core::platform::Screen;

// The most displays listed.
inline constexpr std::uint32_t max_displays = 16;
// The scale assumed when no NSScreen matches a display.
inline constexpr double default_scale = 2.0;

struct AppKitScreen {
  std::uint32_t display_id = 0;
  Frame visible_frame;  // top-left space
  double scale = default_scale;
};

// Converts an AppKit rectangle or point with the main display's height.
Frame from_appkit(const Frame& rect, double main_height);
Point from_appkit(const Point& point, double main_height);

// Active displays, the main display first, the others in the system's order; empty when
// the display list cannot be had. Off the main thread every visible frame equals its
// frame and every scale is 2.0.
std::vector<Screen> screens();
// The NSScreens that name their display ("NSScreenNumber"): their visible frames in
// top-left space and scales. Main thread only.
std::vector<AppKitScreen> appkit_screens();
// The pointer in top-left space; absent off the main thread or without a screen.
std::optional<Point> pointer_location();

}  // namespace tovra_macos::screen
