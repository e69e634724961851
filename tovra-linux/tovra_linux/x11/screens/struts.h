#pragma once
// Usable frames: a monitor less the space that dock windows reserve along the root
// window's edges. Pure arithmetic, so multi-monitor layouts are testable without a
// server that has several monitors.
#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_core/platform/geometry.h"

namespace tovra_linux::x11 {

// One dock's reservation in root pixels, as _NET_WM_STRUT_PARTIAL gives it: a thickness
// from each root edge and the span along that edge it covers (inclusive ends).
struct Strut {
  std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
  std::uint32_t left_start_y = 0, left_end_y = 0, right_start_y = 0, right_end_y = 0;
  std::uint32_t top_start_x = 0, top_end_x = 0, bottom_start_x = 0, bottom_end_x = 0;
  friend bool operator==(const Strut&, const Strut&) = default;
};

// A strut from the 12 values of _NET_WM_STRUT_PARTIAL, or from the 4 of _NET_WM_STRUT
// (spanning the whole edge of a root of the given size). Absent for any other length.
std::optional<Strut> strut_from(const std::vector<std::uint32_t>& values, std::uint32_t root_width,
                                std::uint32_t root_height);

// The part of `monitor` that no strut covers. A strut shrinks a monitor only where the
// reserved band overlaps it; a band that would swallow the whole monitor is ignored.
tovra_core::platform::Frame usable_frame(const tovra_core::platform::Frame& monitor, const std::vector<Strut>& struts,
                                         std::uint32_t root_width, std::uint32_t root_height);

}  // namespace tovra_linux::x11
