/*
 * Paints the ring overlay's own painter into a small square of the illustration. The
 * illustration's accent colour is converted into the theme's ARGB form.
 */
#include "tovra/settings/illustration/ring_layer.h"

#include <QPainter>

#include "tovra/ring/ring_painter.h"
#include "tovra/settings/illustration/painters.h"

namespace tovra::settings::illustration {

void paint_ring_layer(QPainter& painter, const RingPaint& ring, QPointF centre) {
  const QColor& a = ring.accent;
  tovra::ring::RingPainter ring_painter;
  ring_painter.ring_zones = ring.zones;
  // QColor gives its components as reals from 0 to 1, and they are passed in alpha, red, green,
  // blue order.
  ring_painter.accent = theme::Argb{a.alphaF(), a.redF(), a.greenF(), a.blueF()};
  // Glyphs drawn on the accent are opaque white.
  ring_painter.on_accent = theme::Argb::of(255, 255, 255, 255);
  ring_painter.selected = ring.highlighted;
  // The overlay's 220-point box at 0.4 scale: 88 points across, centred.
  const double side = ring_box * ring_scale;
  ring_painter.paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

}  // namespace tovra::settings::illustration
