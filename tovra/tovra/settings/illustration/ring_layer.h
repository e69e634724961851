#pragma once
// The ring of the ring gesture inside the illustration: the ring overlay's own painter,
// painted into its 220 × 220 box and scaled to 0.4, centred on a point.
#include <QPointF>

class QPainter;

namespace tovra::settings::illustration {

struct RingPaint;

inline constexpr double ring_box = 220;
inline constexpr double ring_scale = 0.4;

void paint_ring_layer(QPainter& painter, const RingPaint& ring, QPointF centre);

}  // namespace tovra::settings::illustration
