/*
 * Reads a window's WM_HINTS, fetches the geometry of the icon pixmap and its mask, then pulls
 * their pixels with xcb_image_get and turns each one into an ARGB32 colour. Both geometry requests
 * are sent before either reply is awaited, and connection.replies_read() follows each group of
 * replies taken. Depth-1 pixmaps become black and white; deeper ones are decoded through the root
 * visual's colour masks by channel. The mask only ever clears pixels to transparent.
 */
#include "tovra_linux/x11/icons/wm_hints_icon.h"

#include <xcb/xcb_icccm.h>
#include <xcb/xcb_image.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {

constexpr int kMaxIconSide = 1024;
constexpr std::uint8_t kBitmapDepth = 1;
// A plane mask with every bit set, so a Z_PIXMAP read returns all planes of a deep pixmap.
constexpr std::uint32_t kAllPlanes = ~0u;
constexpr QRgb kBitmapForeground = 0xff000000u;  // opaque black
constexpr QRgb kBitmapBackground = 0xffffffffu;  // opaque white

// Lets Image own an xcb_image_t and free it with xcb_image_destroy.
struct ImageDeleter {
  void operator()(xcb_image_t* image) const noexcept { xcb_image_destroy(image); }
};
using Image = std::unique_ptr<xcb_image_t, ImageDeleter>;

// One colour channel of a pixel, widened to 8 bits, from the visual's mask for it.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // Example: red mask 0xf800 has shift 11 and 5 bits; value 31 gives 31 × 255 / 31 = 255, and 16
  // gives 131. With 8 bits or more the top 8 are kept: a 10-bit 1023 gives 255. A zero mask yields
  // 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  return bits >= 8 ? value >> (bits - 8) : (value * 255u) / ((1u << bits) - 1u);
}

// Scans every allowed depth and its visuals for the root visual's id; null when it is absent, and
// then deep pixmaps are refused.
const xcb_visualtype_t* root_visual(const xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen->root_visual) return visuals.data;
    }
  }
  return nullptr;
}

Image get_image(xcb_connection_t* c, xcb_pixmap_t pixmap, int width, int height, std::uint8_t depth) {
  // A bitmap is read as its one plane; a deeper pixmap as packed pixels.
  const auto format = depth == kBitmapDepth ? XCB_IMAGE_FORMAT_XY_PIXMAP : XCB_IMAGE_FORMAT_Z_PIXMAP;
  // Both sides are at most 1024 by then, so the uint16 casts cannot truncate.
  return Image(xcb_image_get(c, pixmap, 0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                             depth == kBitmapDepth ? 1u : kAllPlanes, format));
}

}  // namespace

std::optional<QImage> wm_hints_icon(Connection& connection, xcb_window_t window) {
  auto* c = connection.get();
  xcb_icccm_wm_hints_t hints{};
  const bool have = xcb_icccm_get_wm_hints_reply(c, xcb_icccm_get_wm_hints(c, window), &hints, nullptr);
  // replies_read runs on this early path too, after the hints reply has been taken.
  if (!have || !(hints.flags & XCB_ICCCM_WM_HINT_ICON_PIXMAP) || hints.icon_pixmap == XCB_PIXMAP_NONE) {
    connection.replies_read();
    return std::nullopt;
  }
  // The mask counts only when its flag is set and its id is not None.
  const bool masked = (hints.flags & XCB_ICCCM_WM_HINT_ICON_MASK) && hints.icon_mask != XCB_PIXMAP_NONE;
  // Both geometries in one sweep.
  const auto icon_cookie = xcb_get_geometry(c, hints.icon_pixmap);
  std::optional<xcb_get_geometry_cookie_t> mask_cookie;
  if (masked) mask_cookie = xcb_get_geometry(c, hints.icon_mask);
  auto icon_geometry = own(xcb_get_geometry_reply(c, icon_cookie, nullptr));
  auto mask_geometry = mask_cookie ? own(xcb_get_geometry_reply(c, *mask_cookie, nullptr)) : nullptr;
  connection.replies_read();
  // A gone pixmap gives no reply and no icon; a missing mask reply only leaves the icon unmasked.
  if (!icon_geometry) return std::nullopt;
  const int width = icon_geometry->width, height = icon_geometry->height;
  const auto depth = icon_geometry->depth;
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return std::nullopt;
  const auto* screen = connection.screen();
  const auto* visual = root_visual(screen);
  // A deep pixmap must match the root depth, because its pixels are read through the root visual's
  // masks.
  if (depth != kBitmapDepth && (depth != screen->root_depth || !visual)) return std::nullopt;

  auto pixels = get_image(c, hints.icon_pixmap, width, height, depth);
  // A mask of another size or depth is ignored, as window managers do.
  Image mask;
  // The mask must have depth 1 and exactly the icon's width and height.
  if (mask_geometry && mask_geometry->depth == kBitmapDepth && mask_geometry->width == width &&
      mask_geometry->height == height)
    mask = get_image(c, hints.icon_mask, width, height, kBitmapDepth);
  connection.replies_read();
  if (!pixels) return std::nullopt;

  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto pixel = xcb_image_get_pixel(pixels.get(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      QRgb colour;
      if (depth == kBitmapDepth) {
        // A non-zero bit is opaque black and a zero bit opaque white.
        colour = pixel ? kBitmapForeground : kBitmapBackground;
      } else {
        colour = qRgb(static_cast<int>(channel(pixel, visual->red_mask)),
                      static_cast<int>(channel(pixel, visual->green_mask)),
                      static_cast<int>(channel(pixel, visual->blue_mask)));
      }
      // Where the mask bit is 0 the colour is discarded for full transparency.
      if (mask && !xcb_image_get_pixel(mask.get(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
        colour = qRgba(0, 0, 0, 0);
      line[x] = colour;
    }
  }
  return image;
}

}  // namespace tovra_linux::x11
