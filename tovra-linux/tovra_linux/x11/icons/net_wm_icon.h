#pragma once
// The icon a client sets on its windows (_NET_WM_ICON): blocks of width, height and
// width × height ARGB pixels.
#include <cstdint>
#include <optional>
#include <span>

#include "tovra_linux/x11/icons/image.h"

namespace tovra_linux::x11 {

// The block best suited to `size`: the smallest at least that large, else the largest.
// Blocks are validated before use: a block whose declared size runs past the data, is
// empty or is larger than 1024 on a side ends the walk; what was valid before it counts.
std::optional<Rgba> pick_net_wm_icon(std::span<const std::uint32_t> values, std::uint32_t size);

}  // namespace tovra_linux::x11
