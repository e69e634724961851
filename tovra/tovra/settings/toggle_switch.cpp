/*
 * Paints a 40×20 switch in the Look's colours. Its state comes entirely from QAbstractButton's
 * checked, hover and enabled flags, so only the look is stored.
 */
#include "tovra/settings/toggle_switch.h"

#include <QPainter>

namespace tovra::settings {

namespace {
constexpr int track_width = 40;
constexpr int track_height = 20;
constexpr int knob_inset = 4;
}  // namespace

ToggleSwitch::ToggleSwitch(const Look& look, bool on, QWidget* parent) : QAbstractButton(parent), look_(look) {
  setCheckable(true);
  setChecked(on);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const { return QSize(track_width, track_height); }

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.4);
  // Offset by half a pixel and made one pixel smaller, so the 1 px outline lands on pixel centres
  // inside the widget. It is centred vertically in whatever height the widget gets.
  const QRectF track(0.5, (height() - track_height) / 2.0 + 0.5, track_width - 1, track_height - 1);
  const double radius = track.height() / 2;
  // The knob's diameter is the track height minus both insets: 19 - 8 = 11, or 13 under the mouse
  // when enabled.
  const double knob = track.height() - 2 * knob_inset + (underMouse() && isEnabled() ? 2 : 0);
  const double cy = track.center().y();
  if (isChecked()) {
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() && isEnabled() ? look_.accent_hover() : look_.accent_fill());
    p.drawRoundedRect(track, radius, radius);
    p.setBrush(look_.on_accent());
    // The centre uses the unhovered size, so hover grows the knob around a fixed point: 39.5 - 4 -
    // 5.5 = 30.
    const double cx = track.right() - knob_inset - (track.height() - 2 * knob_inset) / 2;
    p.drawEllipse(QPointF(cx, cy), knob / 2, knob / 2);
  } else {
    p.setPen(QPen(look_.secondary(), 1));
    p.setBrush(look_.control());
    p.drawRoundedRect(track, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(look_.secondary());
    const double cx = track.left() + knob_inset + (track.height() - 2 * knob_inset) / 2;
    p.drawEllipse(QPointF(cx, cy), knob / 2, knob / 2);
  }
}

}  // namespace tovra::settings
