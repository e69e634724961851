/*
 * Converts captured 32-bit images into tightly packed BGRA and resizes BGRA buffers by averaging
 * blocks of source pixels. Both functions return a new vector and never write to their input.
 */
#include "tovra_linux/x11/capture/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tovra_linux::x11 {

std::vector<std::uint8_t> bgra_from_zpixmap(std::span<const std::uint8_t> data, std::uint32_t width,
                                            std::uint32_t height, std::size_t stride, bool opaque) {
  const std::size_t row = std::size_t(width) * 4;
  // The last row needs only `row` bytes, not a full stride. For example, width 10, height 3 and
  // stride 48 give row 40 and need 48·2 + 40 = 136 bytes. A short buffer or a stride below the row
  // width gives an empty result.
  if (stride < row || data.size() < stride * (height ? height - 1 : 0) + (height ? row : 0)) return {};
  std::vector<std::uint8_t> out(row * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(&out[y * row], data.data() + y * stride, row);
    if (opaque) {
      // Byte 3 of each 4-byte pixel is alpha.
      for (std::size_t x = 3; x < row; x += 4) out[y * row + x] = 0xFF;
    }
  }
  return out;
}

std::vector<std::uint8_t> scale_bgra(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t to_width, std::uint32_t to_height) {
  std::vector<std::uint8_t> out(std::size_t(to_width) * to_height * 4, 0);
  // When either size is zero, the result is all zeros at the target size, or empty.
  if (!width || !height || !to_width || !to_height) return out;
  const double fx = double(width) / to_width, fy = double(height) / to_height;
  for (std::uint32_t y = 0; y < to_height; ++y) {
    const auto y0 = std::uint32_t(y * fy);
    // Each output row averages source rows [y0, y1), always at least one. For example, 3 columns
    // scaled to 2 give fx = 1.5, so the spans are [0,2) and [1,3), which overlap. When enlarging,
    // each span is a single source pixel, so pixels repeat.
    const auto y1 = std::max(y0 + 1, std::min(height, std::uint32_t(std::ceil((y + 1) * fy))));
    for (std::uint32_t x = 0; x < to_width; ++x) {
      const auto x0 = std::uint32_t(x * fx);
      const auto x1 = std::max(x0 + 1, std::min(width, std::uint32_t(std::ceil((x + 1) * fx))));
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (auto sy = y0; sy < y1 && sy < height; ++sy) {
        const auto* p = &pixels[(std::size_t(sy) * width + x0) * 4];
        for (auto sx = x0; sx < x1 && sx < width; ++sx, p += 4) {
          sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], sum[3] += p[3];
        }
      }
      // n is the number of source pixels summed into this output pixel.
      const auto n = (std::min(y1, height) - y0) * (std::min(x1, width) - x0);
      auto* q = &out[(std::size_t(y) * to_width + x) * 4];
      for (int c = 0; c < 4; ++c) q[c] = std::uint8_t(n ? sum[c] / n : 0);
    }
  }
  return out;
}

}  // namespace tovra_linux::x11
