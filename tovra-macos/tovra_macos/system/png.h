#pragma once
// A minimal PNG encoder (8-bit RGBA, stored deflate blocks): enough to hand an icon
// to the toolkit as a PNG without any image library.
#include <cstdint>
#include <vector>

namespace tovra_macos::system {

// Encodes width × height RGBA pixels (rows top to bottom, 4 bytes a pixel) as a PNG.
// Returns an empty vector when `rgba` is not exactly width × height × 4 bytes.
std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

}  // namespace tovra_macos::system
