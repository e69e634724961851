/*
 * Paints the ring for the Grab entity during a ring hold, in the largest centred square of the
 * ring window. The widget observes the Grab and the Appearance. Each notification rebuilds the
 * painter with the current accent colours and repaints only when a painter appeared, vanished or
 * should_repaint reports a change. Without compositing, the parent window is masked to the disc
 * once, at construction.
 */
#include "tovra/ring/ring_content.h"

#include <QPainter>

#include "tovra/paint/paint.h"
#include "tovra/theme/design.h"
#include "tovra/x11/window_hints.h"

namespace tovra::ring {

using tovra_core::grab::Grab;
using tovra_core::grab::Kind;

namespace {

// The radius of the ring's disc in the 220-point design.
constexpr double disc_radius_points = 100;

// The square the ring is painted into: the largest one centred in the widget.
QRectF ring_box(const QRect& rect) {
  // Example: a 300×220 rect gives side 220, offset 40 horizontally and 0 vertically.
  const double side = std::min(rect.width(), rect.height());
  return QRectF(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
}

}  // namespace

std::optional<RingPainter> ring_painter_of(const Grab& grab, const theme::Argb& accent, const theme::Argb& on_accent) {
  if (!grab.hold || grab.hold->kind != Kind::Ring) return std::nullopt;
  const auto& hold = *grab.hold;
  RingPainter painter{hold.ring_zones, accent, on_accent, std::nullopt};
  const auto direction = tovra_core::zone::direction::of(hold.current_pointer.x - hold.start_pointer.x,
                                                         hold.current_pointer.y - hold.start_pointer.y);
  // The selection is kept only when the pointer has a direction and that direction's zone is
  // present; otherwise nothing is selected.
  if (direction && hold.ring_zones[tovra_core::zone::direction::index(*direction)]) painter.selected = direction;
  return painter;
}

RingContent::RingContent(Model model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("tovra_ring_content"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (parent) {
    setGeometry(parent->rect());
    // Without a compositor the window cannot be translucent: cut it to the disc.
    if (!x11::compositing(model_.own_windows)) {
      const QRectF box = ring_box(parent->rect());
      // The disc radius is scaled from the design's side, ring_box_side, to the box's actual side.
      const double r = disc_radius_points * box.width() / ring_box_side;
      parent->setMask(QRegion(QRectF(box.center() - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect(), QRegion::Ellipse));
    }
  }
  auto& app = *model_.app;
  if (model_.grab) subscriptions_.push_back(app.observe(model_.grab, [this] { rebuild(); }));
  subscriptions_.push_back(app.observe(model_.appearance, [this] { rebuild(); }));
  rebuild();
}

void RingContent::rebuild() {
  if (parentWidget() && geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
  std::optional<RingPainter> next;
  if (model_.grab) {
    const auto design = theme::Design::of(*model_.app, paint::brightness_of(this), model_.appearance);
    next = model_.app->read(model_.grab, [&](const Grab& g) {
      return ring_painter_of(g, design.palette.accent, design.palette.on_accent);
    });
  }
  // Compared before the move, while the old painter still exists; going to or from no ring always
  // counts as a change.
  const bool changed = next.has_value() != painter_.has_value() || (next && next->should_repaint(*painter_));
  painter_ = std::move(next);
  if (changed) update();
}

void RingContent::paintEvent(QPaintEvent*) {
  if (!painter_) return;
  QPainter painter(this);
  painter_->paint(painter, ring_box(rect()));
}

}  // namespace tovra::ring
