#pragma once
// The icon a client sets on its windows (_NET_WM_ICON): blocks of width, height and
// width × height ARGB pixels.
#include <QImage>
#include <cstdint>
#include <optional>
#include <span>

namespace tovra_linux::x11 {

// The block best suited to `size`, as an ARGB32 image: the smallest at least that large,
// else the largest. Blocks are validated before use: a block whose declared size runs
// past the data, is empty or is larger than 1024 on a side ends the walk; what was valid
// before it counts. Absent when no block is valid.
std::optional<QImage> pick_net_wm_icon(std::span<const std::uint32_t> values, std::uint32_t size);

}  // namespace tovra_linux::x11
