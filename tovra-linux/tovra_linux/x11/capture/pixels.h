#pragma once
// Pixel conversions of captured window images.
#include <cstdint>
#include <span>
#include <vector>

namespace tovra_linux::x11 {

// BGRA pixels of a 32-bit ZPixmap image (rows `stride` bytes apart); `opaque` sets alpha to
// 255 (depth 24 has no alpha channel).
std::vector<std::uint8_t> bgra_from_zpixmap(std::span<const std::uint8_t> data, std::uint32_t width,
                                            std::uint32_t height, std::size_t stride, bool opaque);

// Scales BGRA pixels to another size by area averaging (bilinear when enlarging).
std::vector<std::uint8_t> scale_bgra(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t to_width, std::uint32_t to_height);

}  // namespace tovra_linux::x11
