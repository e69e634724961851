#pragma once
// A small RGBA image and the pure operations the icons need: scaling, PNG encoding and
// decoding (8-bit, non-interlaced RGB, RGBA, grey and grey-alpha PNGs).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tovra_linux::x11 {

struct Rgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes: R, G, B, A (straight alpha)
};

// Scales to size × size with area averaging (premultiplied, so transparent borders do
// not darken), keeping the aspect ratio and centring it on a transparent square.
Rgba scale_to_square(const Rgba& image, std::uint32_t size);

// A PNG file of the image (RGBA, 8 bits per sample).
std::vector<std::uint8_t> encode_png(const Rgba& image);

// The image of a PNG file; absent for anything this decoder does not handle (16-bit,
// palette, interlaced) or any damage.
std::optional<Rgba> decode_png(std::span<const std::uint8_t> file);

// The width and height a PNG file declares, without decoding it.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::span<const std::uint8_t> file);

}  // namespace tovra_linux::x11
