/*
 * A child widget covers its parent window and takes no mouse events. It recomputes its accent
 * whenever the Grab or the Appearance changes and repaints only when that accent differs. Without
 * a compositor it also cuts the parent's mask down to the rounded border ring.
 */
#include "tovra/target/target_content.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "tovra/paint/paint.h"
#include "tovra/theme/design.h"
#include "tovra/x11/window_hints.h"

namespace tovra::target {

using tovra_core::grab::Grab;
using tovra_core::grab::Kind;

TargetContent::TargetContent(Model model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("tovra_target_content"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (parent) {
    parent->installEventFilter(this);
    fit();
  }
  // The subscriptions live in subscriptions_ for as long as the widget does. Without a grab
  // handle, only the appearance is observed.
  auto& app = *model_.app;
  if (model_.grab) subscriptions_.push_back(app.observe(model_.grab, [this] { rebuild(); }));
  subscriptions_.push_back(app.observe(model_.appearance, [this] { rebuild(); }));
  rebuild();
}

void TargetContent::rebuild() {
  std::optional<theme::Argb> next;
  if (model_.grab) {
    const bool shows = model_.app->read(model_.grab, [](const Grab& g) {
      return g.hold && g.hold->kind == Kind::Ring && g.hold->target().has_value();
    });
    if (shows) next = theme::Design::of(*model_.app, paint::brightness_of(this), model_.appearance).palette.accent;
  }
  // An unchanged accent, such as while the hold moves between targets, causes no repaint.
  if (next == accent_) return;
  accent_ = next;
  update();
}

bool TargetContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) fit();
  return false;
}

void TargetContent::fit() {
  QWidget* window = parentWidget();
  if (!window) return;
  setGeometry(window->rect());
  // With a compositor the translucent fill shows as it is, so no mask is set.
  if (x11::compositing(model_.own_windows)) return;
  QPainterPath outer, inner;
  outer.addRoundedRect(QRectF(window->rect()), corner_radius, corner_radius);
  // The inner rectangle is inset by the border width and its radius reduced by the same amount: 10
  // outside, 8 inside for the 2-pixel border.
  inner.addRoundedRect(QRectF(window->rect()).adjusted(border_width, border_width, -border_width, -border_width),
                       corner_radius - border_width, corner_radius - border_width);
  // Subtracting the inner path leaves only the ring, and the polygon conversion gives QRegion an
  // integer outline approximating the curves.
  window->setMask(QRegion(outer.subtracted(inner).toFillPolygon().toPolygon()));
}

void TargetContent::paintEvent(QPaintEvent*) {
  if (!accent_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& a = *accent_;
  const QColor stroke = QColor::fromRgbF(static_cast<float>(a.red), static_cast<float>(a.green),
                                         static_cast<float>(a.blue), static_cast<float>(a.alpha));
  QColor fill = stroke;
  // This replaces the accent's own alpha: 48/255 is about 0.19 opacity.
  fill.setAlphaF(fill_alpha / 255.0f);
  // The border lies inside the box: its centre line is half its width in.
  const double half = border_width / 2;
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  painter.setPen(QPen(stroke, border_width));
  painter.setBrush(fill);
  // The radius shrinks by the same half width, 10 - 1 = 9, so the stroke's outer edge keeps the
  // 10-pixel corner.
  painter.drawRoundedRect(box, corner_radius - half, corner_radius - half);
}

}  // namespace tovra::target
