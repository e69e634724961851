/*
 * Draws the ring gesture's disc with Qt in layers, each over the one before: the dark disc, the
 * selected sector in the accent colour, eight spokes, the rim, the centre dot, and an icon frame
 * with a zone mark for each direction that has a zone. All geometry is worked out in the ring's
 * own points around (0, 0). paint translates and scales the painter so that those points fill the
 * box. The free functions sector_outline, zone_mark and icon_origin compute the shapes that paint
 * draws, and the painter's state is saved before drawing and restored after.
 */
#include "tovra/ring/ring_painter.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <numbers>

#include "tovra/paint/paint.h"

namespace tovra::ring {
namespace {

using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

// Every length and angle of the drawing is a 32-bit float, in the ring's own points.
constexpr float pi = std::numbers::pi_v<float>;
constexpr float disc_radius = 100;
constexpr float sector_inner = 18;
constexpr float sector_outer = 96;
// Eight sectors share the full turn, so each spans pi / 4, which is pi / 8 on either side of its
// centre line.
constexpr float half_sector = pi / 8;
// Twelve steps of pi / 48 make pi / 4. The 13 arc points therefore run from the sector's start
// angle to its end angle.
constexpr float arc_step = pi / 48;
constexpr int arc_points = 13;
constexpr float spoke_width = 1;
constexpr float rim_radius = 99.5f;
constexpr float rim_width = 1;
constexpr float dot_radius = 5;
constexpr float icon_distance = 64;
constexpr float icon_width = 20;
constexpr float icon_height = 14;
constexpr float icon_stroke = 1.5f;
constexpr float icon_radius = 3;
constexpr float icon_inset = 3;
constexpr float mark_radius = 1;

constexpr theme::Argb disc_color = theme::Argb::of(217, 28, 28, 30);
constexpr theme::Argb spoke_color = theme::Argb::of(26, 255, 255, 255);
constexpr theme::Argb rim_color = theme::Argb::of(64, 255, 255, 255);
constexpr theme::Argb dot_color = theme::Argb::of(128, 255, 255, 255);
constexpr theme::Argb icon_color = theme::Argb::of(230, 255, 255, 255);

// The angle of a direction's centre line, clockwise from the x axis (y grows downwards,
// so index 0 points up).
float theta(std::size_t index) { return static_cast<float>(index) * (pi / 4) - pi / 2; }

// Because y grows downwards, a growing angle turns clockwise on screen. For example, angle -pi / 2
// gives (0, -radius), straight up.
QPointF polar(float radius, float angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

}  // namespace

QPolygonF sector_outline(Direction direction) {
  // For index 0, theta is -pi / 2 and start is -5pi / 8, so the sector is centred on the upward
  // line.
  const float start = theta(tovra_core::zone::direction::index(direction)) - half_sector;
  QPolygonF outline;
  // This holds 1 + 2 × 13 = 27 points: the starting inner point, the outer arc and the inner arc.
  outline.reserve(1 + 2 * arc_points);
  outline << polar(sector_inner, start);
  for (int k = 0; k < arc_points; ++k) outline << polar(sector_outer, start + static_cast<float>(k) * arc_step);
  // The inner arc runs backwards, so the outline goes out, around and back without crossing
  // itself. Its last point, at k = 0, repeats the first point and closes the outline.
  for (int k = arc_points - 1; k >= 0; --k) outline << polar(sector_inner, start + static_cast<float>(k) * arc_step);
  return outline;
}

QRectF zone_mark(Zone zone) {
  switch (zone) {
    case Zone::Fill: return {0, 0, 14, 8};
    // This is 70% of the 14 × 8 area (9.8 × 5.6), centred within it: (14 − 9.8) / 2 = 2.1 and (8 −
    // 5.6) / 2 = 1.2.
    case Zone::Centred: return {2.1f, 1.2f, 9.8f, 5.6f};
    case Zone::LeftHalf: return {0, 0, 7, 8};
    case Zone::RightHalf: return {7, 0, 7, 8};
    case Zone::TopHalf: return {0, 0, 14, 4};
    case Zone::BottomHalf: return {0, 4, 14, 4};
    case Zone::TopLeft: return {0, 0, 7, 4};
    case Zone::TopRight: return {7, 0, 7, 4};
    case Zone::BottomLeft: return {0, 4, 7, 4};
    case Zone::BottomRight: return {7, 4, 7, 4};
  }
  // An out-of-range zone value falls through to an empty rectangle.
  return {};
}

QPointF icon_origin(Direction direction) {
  // The icon's centre lies 64 points out along the direction's centre line. Subtracting half the
  // 20 × 14 frame gives its corner. For index 0 this is (0, −64) − (10, 7) = (−10, −71).
  return polar(icon_distance, theta(tovra_core::zone::direction::index(direction))) -
         QPointF(icon_width / 2, icon_height / 2);
}

void RingPainter::paint(QPainter& painter, const QRectF& box) const {
  // The smaller side sets the scale, so the ring stays round. A 110 × 200 box gives 110 / 220 =
  // 0.5.
  const float scale = static_cast<float>(std::min(box.width(), box.height())) / ring_box_side;
  // A NaN scale or one of zero or less returns before save, so the painter is left untouched.
  if (!(scale > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center());
  painter.scale(scale, scale);
  const QPointF c(0, 0);

  painter.setPen(Qt::NoPen);
  painter.setBrush(paint::qcolor(disc_color));
  painter.drawEllipse(c, disc_radius, disc_radius);

  // The sector is painted before the spokes, so the spokes lie over its edges.
  if (selected) {
    painter.setBrush(paint::qcolor(accent));
    painter.drawPolygon(sector_outline(*selected));
  }

  QPainterPath spokes;
  for (std::size_t i = 0; i < 8; ++i) {
    // Adding half a sector puts spoke i on the boundary between sectors i and i + 1.
    const float angle = theta(i) + half_sector;
    spokes.moveTo(polar(sector_inner, angle));
    spokes.lineTo(polar(sector_outer, angle));
  }
  // Without clearing the brush, the spokes path would be filled with the disc colour left over
  // from before.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(paint::qcolor(spoke_color), spoke_width));
  painter.drawPath(spokes);

  painter.setPen(QPen(paint::qcolor(rim_color), rim_width));
  painter.drawEllipse(c, rim_radius, rim_radius);

  painter.setPen(Qt::NoPen);
  painter.setBrush(paint::qcolor(dot_color));
  painter.drawEllipse(c, dot_radius, dot_radius);

  for (Direction direction : tovra_core::zone::all_directions) {
    const auto& zone = ring_zones[tovra_core::zone::direction::index(direction)];
    // A direction without a zone gets no icon.
    if (!zone) continue;
    // The selected direction's icon sits over the accent sector, so it uses on_accent instead of
    // the plain icon colour.
    const QColor color = paint::qcolor(selected == direction ? on_accent : icon_color);
    const QPointF origin = icon_origin(direction);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, icon_stroke));
    painter.drawRoundedRect(QRectF(origin, QSizeF(icon_width, icon_height)), icon_radius, icon_radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The 3-point inset puts the mark's 14 × 8 area inside the 20 × 14 frame: 20 − 2 × 3 = 14 and
    // 14 − 2 × 3 = 8.
    painter.drawRoundedRect(zone_mark(*zone).translated(origin + QPointF(icon_inset, icon_inset)), mark_radius,
                            mark_radius);
  }
  // This undoes the translate, scale, render hint, pen and brush set since save.
  painter.restore();
}

}  // namespace tovra::ring
