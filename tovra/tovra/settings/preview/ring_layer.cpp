/*
 * Provides the ring layer's painter, whose body draws nothing at any position.
 */
#include "tovra/settings/preview/ring_layer.h"

#include <QPainter>

#include "tovra/settings/preview/painters.h"

namespace tovra::settings::preview {

void paint_ring_layer(QPainter&, const RingPaint&, QPointF) {}

}  // namespace tovra::settings::preview
