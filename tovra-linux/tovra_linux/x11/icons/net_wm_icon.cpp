/*
 * Walks the flat _NET_WM_ICON array of width, height and pixel blocks, remembering only the offset
 * and size of the best block, then copies that block alone into an ARGB32 QImage.
 */
#include "tovra_linux/x11/icons/net_wm_icon.h"

#include <algorithm>

namespace tovra_linux::x11 {
namespace {
constexpr std::uint32_t kMaxIconSide = 1024;
}

std::optional<QImage> pick_net_wm_icon(std::span<const std::uint32_t> values, std::uint32_t size) {
  std::size_t best_at = 0;
  std::uint32_t best_w = 0, best_h = 0;
  std::size_t at = 0;
  // Two header words are needed per block; a break keeps the best block found before it.
  while (values.size() - at >= 2) {
    const auto w = values[at], h = values[at + 1];
    if (w == 0 || h == 0 || w > kMaxIconSide || h > kMaxIconSide) break;
    const std::size_t count = std::size_t(w) * h;
    if (count > values.size() - at - 2) break;
    const auto side = std::max(w, h), best_side = std::max(best_w, best_h);
    // Example for size 32 with blocks 16, 48, 64: 16 is taken first, 48 replaces it because it
    // reaches 32, and 64 does not because 48 is smaller. With only 16 and 24, 24 wins.
    const bool better = best_w == 0 || (side >= size && (best_side < size || side < best_side)) ||
                        (side < size && best_side < size && side > best_side);
    if (better) best_at = at, best_w = w, best_h = h;
    at += 2 + count;
  }
  if (best_w == 0) return std::nullopt;
  QImage image(static_cast<int>(best_w), static_cast<int>(best_h), QImage::Format_ARGB32);
  for (std::uint32_t y = 0; y < best_h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    // Each value is stored as is, as a 0xAARRGGBB word, which is how Format_ARGB32 holds a pixel.
    for (std::uint32_t x = 0; x < best_w; ++x) line[x] = values[best_at + 2 + std::size_t(y) * best_w + x];
  }
  return image;
}

}  // namespace tovra_linux::x11
