/*
 * Draws the zone picture with QPainter and offers it in three forms: painted into any box,
 * rendered into a pixmap, or as a fixed-size widget that keeps a colour and a zone. The pixmap and
 * the widget both paint through paint_zone_icon, so they draw the same picture.
 */
#include "tovra/settings/illustration/zone_icon.h"

#include <QPainter>

namespace tovra::settings::illustration {

using tovra_core::zone::Zone;

void paint_zone_icon(QPainter& p, const QRectF& box, const QColor& colour, std::optional<Zone> zone) {
  // save and restore leave the caller's pen, brush and render hints as they were before the call.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(128, 150, 174, 80));
  p.drawRoundedRect(box, 3, 3);
  p.setBrush(QColor(245, 248, 253));
  // The pale face is inset by 1 point, which leaves a 1-point translucent grey frame around it.
  p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
  if (zone) {
    // The zone is drawn in an area inset by 3 points. A 20 × 16 box gives a 14 × 10 area, in which
    // LeftHalf is 7 × 10.
    const QRectF area = box.adjusted(3, 3, -3, -3);
    const double w = area.width(), h = area.height();
    QRectF r = area;
    switch (*zone) {
      case Zone::Fill: break;
      // Centred takes 80 % of the area, with a 10 % margin on every side.
      case Zone::Centred: r = QRectF(area.x() + 0.1 * w, area.y() + 0.1 * h, 0.8 * w, 0.8 * h); break;
      case Zone::LeftHalf: r.setWidth(w / 2); break;
      case Zone::RightHalf: r = QRectF(area.x() + w / 2, area.y(), w / 2, h); break;
      case Zone::TopHalf: r.setHeight(h / 2); break;
      case Zone::BottomHalf: r = QRectF(area.x(), area.y() + h / 2, w, h / 2); break;
      case Zone::TopLeft: r = QRectF(area.x(), area.y(), w / 2, h / 2); break;
      case Zone::TopRight: r = QRectF(area.x() + w / 2, area.y(), w / 2, h / 2); break;
      case Zone::BottomLeft: r = QRectF(area.x(), area.y() + h / 2, w / 2, h / 2); break;
      case Zone::BottomRight: r = QRectF(area.x() + w / 2, area.y() + h / 2, w / 2, h / 2); break;
    }
    p.setBrush(colour);
    p.drawRoundedRect(r, 1, 1);
  }
  p.restore();
}

QPixmap zone_icon_pixmap(int w, int h, const QColor& colour, std::optional<Zone> zone, double device_pixel_ratio) {
  // The pixmap is sized in device pixels: 20 × 16 points at ratio 2 give 40 × 32 pixels. The ratio
  // set on the pixmap lets the painter keep working in points.
  QPixmap pixmap(QSize(w, h) * device_pixel_ratio);
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  // The fill makes the pixels outside the rounded frame transparent, because a new QPixmap's
  // contents are undefined.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  paint_zone_icon(p, QRectF(0, 0, w, h), colour, zone);
  return pixmap;
}

ZoneIcon::ZoneIcon(int w, int h, const QColor& colour, std::optional<Zone> zone, QWidget* parent)
    : QWidget(parent), colour_(colour), zone_(zone) {
  setFixedSize(w, h);
  // Clicks pass through to the widget underneath, such as the direction cell's drop-down button
  // that holds the icon.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZoneIcon::set(const QColor& colour, std::optional<Zone> zone) {
  // An unchanged colour and zone schedule no repaint.
  if (colour == colour_ && zone == zone_) return;
  colour_ = colour;
  zone_ = zone;
  update();
}

void ZoneIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_zone_icon(p, QRectF(rect()), colour_, zone_);
}

}  // namespace tovra::settings::illustration
