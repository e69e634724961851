#pragma once
// Points and device pixels. The X server speaks in device pixels; the model works in
// points, a monitor's pixels divided by its scale (the factor the toolkit applies on
// that monitor, 2 for a screen set to 192 dpi). A position on a monitor keeps the
// monitor's origin and scales its offset from it, as Qt places windows on a scaled
// screen: a monitor at pixel (1440, 0), 2880 × 1800 pixels with scale 2, covers the
// points (1440, 0) to (2880, 900). Pure functions over the monitors.
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/x11/screens/monitors.h"

namespace tovra_linux::x11 {

class Scaling {
 public:
  // Every monitor at scale 1: points are pixels.
  Scaling() = default;
  // `scales[i]` is the scale of `monitors[i]`; a missing, non-finite or non-positive
  // scale counts as 1.
  Scaling(std::vector<Monitor> monitors, const std::vector<double>& scales);

  // The scale of the monitor at this index (1 when there is none).
  double scale(std::size_t monitor) const;
  // The monitor's frame in points.
  tovra_core::platform::Frame monitor_in_points(std::size_t monitor) const;

  // A position: converted on the monitor that holds it (else the one it is nearest by
  // monitor_of's rule, else as at scale 1 when there are no monitors).
  tovra_core::platform::Point to_points(tovra_core::platform::Point pixels) const;
  tovra_core::platform::Point to_pixels(tovra_core::platform::Point points) const;
  // A rectangle: converted on the monitor that holds its centre, which scales its size.
  tovra_core::platform::Frame to_points(const tovra_core::platform::Frame& pixels) const;
  tovra_core::platform::Frame to_pixels(const tovra_core::platform::Frame& points) const;

  // A rectangle of the monitor at this index (its frame or usable frame), in points.
  tovra_core::platform::Frame to_points(const tovra_core::platform::Frame& pixels, std::size_t monitor) const;
  // The scale of the monitor that holds the centre of a rectangle given in points.
  double scale_at(const tovra_core::platform::Frame& points) const;

  // True when every monitor has scale 1, so nothing changes.
  bool identity() const;

 private:
  std::vector<Monitor> monitors_;           // frames in pixels
  std::vector<Monitor> in_points_;          // the same monitors, frames in points
  std::vector<double> scales_;
};

}  // namespace tovra_linux::x11
