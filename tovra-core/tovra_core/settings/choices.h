#pragma once
// The settings' own two-way choices. The panel's edge is a platform::Side.
#include <cstdint>

namespace tovra_core::settings {

// How the edge panel opens.
enum class PanelReveal : std::uint8_t { Unfold = 0, Slide = 1 };

// When a window preview shows: resting on a row alone, or only with Command held.
enum class PreviewTrigger : std::uint8_t { Hover = 0, CommandKey = 1 };

// Which corner of a window follows the pointer during a resize.
enum class ResizeCorner : std::uint8_t { BottomRight = 0, Nearest = 1 };

}  // namespace tovra_core::settings
