/*
 * Turns dock reservations into struts and cuts them out of a monitor's frame. strut_from reads raw
 * property values; when only the short form is given, it fills in spans that cover the whole root
 * edge. usable_frame then pulls each edge of the monitor inward wherever a strut's band crosses
 * that monitor.
 */
#include "tovra_linux/x11/screens/struts.h"

#include <algorithm>

namespace tovra_linux::x11 {
namespace {
constexpr std::size_t kPartialLength = 12;
constexpr std::size_t kPlainLength = 4;

// True when the inclusive span [start, end] meets [low, high).
bool overlaps(double start, double end, double low, double high) { return start < high && end >= low; }
}  // namespace

std::optional<Strut> strut_from(const std::vector<std::uint32_t>& v, std::uint32_t root_width,
                                std::uint32_t root_height) {
  Strut s;
  if (v.size() >= kPartialLength) {
    // With twelve or more values, the first twelve map one to one onto Strut's fields in
    // declaration order, and any extra values are dropped.
    s = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
    return s;
  }
  if (v.size() >= kPlainLength) {
    // Spans are inclusive, so the last pixel is size − 1. For a 1920×1080 root the side spans run
    // 0..1079 and the top and bottom spans run 0..1919. A zero size gives 0 rather than a wrapped
    // value.
    const auto max_y = root_height ? root_height - 1 : 0;
    const auto max_x = root_width ? root_width - 1 : 0;
    s = {v[0], v[1], v[2], v[3], 0, max_y, 0, max_y, 0, max_x, 0, max_x};
    return s;
  }
  return std::nullopt;
}

tovra_core::platform::Frame usable_frame(const tovra_core::platform::Frame& m, const std::vector<Strut>& struts,
                                         std::uint32_t root_width, std::uint32_t root_height) {
  // Edges are kept as coordinates rather than sizes, so each strut can only move an edge inward,
  // through max for left and top and min for right and bottom.
  double left = m.x, top = m.y, right = m.x + m.width, bottom = m.y + m.height;
  for (const auto& s : struts) {
    // A left strut counts only if its thickness ends strictly inside this monitor. With a monitor
    // at x 1920, width 1920, a 48-pixel left strut fails 48 > 1920 and leaves that monitor alone.
    if (s.left > 0 && overlaps(s.left_start_y, s.left_end_y, m.y, m.y + m.height) && s.left > m.x &&
        s.left < m.x + m.width)
      left = std::max(left, double(s.left));
    if (s.right > 0 && s.right < root_width) {
      // The right thickness is measured from the root's right edge. With a root width of 3840 and
      // a right strut of 40, edge is 3800, which cuts a monitor spanning 1920..3840 down to a
      // right edge of 3800.
      const double edge = double(root_width) - s.right;
      if (overlaps(s.right_start_y, s.right_end_y, m.y, m.y + m.height) && edge > m.x && edge < m.x + m.width)
        right = std::min(right, edge);
    }
    if (s.top > 0 && overlaps(s.top_start_x, s.top_end_x, m.x, m.x + m.width) && s.top > m.y &&
        s.top < m.y + m.height)
      top = std::max(top, double(s.top));
    if (s.bottom > 0 && s.bottom < root_height) {
      const double edge = double(root_height) - s.bottom;
      if (overlaps(s.bottom_start_x, s.bottom_end_x, m.x, m.x + m.width) && edge > m.y && edge < m.y + m.height)
        bottom = std::min(bottom, edge);
    }
  }
  // Struts that cross each other and leave no area fall back to the whole, unshrunk monitor.
  if (right <= left || bottom <= top) return m;
  return {left, top, right - left, bottom - top};
}

}  // namespace tovra_linux::x11
