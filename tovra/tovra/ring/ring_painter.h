#pragma once
// The painter of the ring gesture's disc: the eight directions, the zone each selects
// and the selected sector. It paints at any scale into a box, so the ring overlay and
// the settings window's illustration draw the very same ring.
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <array>
#include <optional>

#include "tovra/theme/color.h"
#include "tovra_core/zone/direction.h"
#include "tovra_core/zone/zone.h"

namespace tovra::ring {

// The eight optional zones of the ring, indexed by direction.
using RingZones = std::array<std::optional<tovra_core::zone::Zone>, 8>;

// The side of the square the ring is designed for, in points; a box of another size
// scales the whole drawing.
inline constexpr float ring_box_side = 220;

struct RingPainter {
  RingZones ring_zones{};
  theme::Argb accent;
  theme::Argb on_accent;
  std::optional<tovra_core::zone::Direction> selected;

  // Paints the ring centred in `box`, scaled by the box's smaller side over
  // `ring_box_side` (a 220 × 220 box paints at 1:1). Leaves the painter's state as it
  // found it.
  void paint(QPainter& painter, const QRectF& box) const;

  // True when a painter that replaces `previous` would draw something else: its zones,
  // colours or selection differ.
  bool should_repaint(const RingPainter& previous) const { return !(*this == previous); }

  friend bool operator==(const RingPainter&, const RingPainter&) = default;
};

// The outline of the selected sector of `direction`, around a centre at (0, 0) in the
// ring's own points: one point on the inner radius at the start angle, 13 points along
// the outer arc and 13 back along the inner arc.
QPolygonF sector_outline(tovra_core::zone::Direction direction);

// The rectangle of the zone's mark inside an icon whose inner area (14 × 8 points)
// starts at (0, 0).
QRectF zone_mark(tovra_core::zone::Zone zone);

// The top-left corner of the icon frame of `direction`, around a centre at (0, 0).
QPointF icon_origin(tovra_core::zone::Direction direction);

}  // namespace tovra::ring
