/*
 * Scaling keeps each monitor twice: in pixels (monitors_) and in points (in_points_, same origin,
 * size divided by its scale). Converting from pixels finds the monitor among the pixel frames, and
 * converting from points finds it among the point frames, so each lookup compares like units. The
 * found monitor's pixel origin is kept, and the offset and size are divided or multiplied by its
 * scale. Every lookup goes through monitor_of.
 */
#include "tovra_linux/x11/screens/scaling.h"

#include <cmath>

namespace tovra_linux::x11 {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;

namespace {

// A point as an empty rectangle, so that monitor_of finds the monitor holding it.
Frame at(Point p) { return {p.x, p.y, 0, 0}; }

}  // namespace

Scaling::Scaling(std::vector<Monitor> monitors, const std::vector<double>& scales) : monitors_(std::move(monitors)) {
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    const double s = i < scales.size() ? scales[i] : 1.0;
    // NaN, infinity, zero and negative scales all become 1, so no division below is by zero.
    scales_.push_back(std::isfinite(s) && s > 0 ? s : 1.0);
    Monitor m = monitors_[i];
    // For example, (1440, 0, 2880, 1800) at scale 2 becomes (1440, 0, 1440, 900) in points.
    m.frame = {m.frame.x, m.frame.y, m.frame.width / scales_[i], m.frame.height / scales_[i]};
    in_points_.push_back(m);
  }
}

double Scaling::scale(std::size_t monitor) const { return monitor < scales_.size() ? scales_[monitor] : 1.0; }

Frame Scaling::monitor_in_points(std::size_t monitor) const {
  return monitor < in_points_.size() ? in_points_[monitor].frame : Frame{};
}

bool Scaling::identity() const {
  for (double s : scales_) {
    if (s != 1.0) return false;
  }
  return true;
}

Point Scaling::to_points(Point p) const {
  if (monitors_.empty()) return p;
  const auto i = monitor_of(monitors_, at(p));
  const auto& o = monitors_[i].frame;
  // The pixel (2880, 900) on that monitor gives (1440 + 1440 / 2, 0 + 900 / 2) = (2160, 450).
  return {o.x + (p.x - o.x) / scales_[i], o.y + (p.y - o.y) / scales_[i]};
}

Point Scaling::to_pixels(Point p) const {
  if (monitors_.empty()) return p;
  const auto i = monitor_of(in_points_, at(p));
  const auto& o = monitors_[i].frame;
  return {o.x + (p.x - o.x) * scales_[i], o.y + (p.y - o.y) * scales_[i]};
}

Frame Scaling::to_points(const Frame& f) const {
  if (monitors_.empty()) return f;
  return to_points(f, monitor_of(monitors_, f));
}

Frame Scaling::to_points(const Frame& f, std::size_t monitor) const {
  // An out-of-range index returns the rectangle unchanged.
  if (monitor >= monitors_.size()) return f;
  const auto& o = monitors_[monitor].frame;
  const double s = scales_[monitor];
  return {o.x + (f.x - o.x) / s, o.y + (f.y - o.y) / s, f.width / s, f.height / s};
}

double Scaling::scale_at(const Frame& f) const {
  // The lookup is made in the point frames, but the index also selects the right entry in scales_,
  // since both lists share their order.
  return monitors_.empty() ? 1.0 : scales_[monitor_of(in_points_, f)];
}

Frame Scaling::to_pixels(const Frame& f) const {
  if (monitors_.empty()) return f;
  const auto i = monitor_of(in_points_, f);
  const auto& o = monitors_[i].frame;
  const double s = scales_[i];
  return {o.x + (f.x - o.x) * s, o.y + (f.y - o.y) * s, f.width * s, f.height * s};
}

}  // namespace tovra_linux::x11
