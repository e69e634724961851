#pragma once
// The zone picture: a small screen (a grey frame around a pale face) with the zone
// filled in the given colour; no zone leaves the screen empty. Used in the settings
// window's menus (20 × 16), its direction grid (32 × 23) and nowhere else.
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "tovra_core/zone/zone.h"

class QPainter;

namespace tovra::settings::illustration {

// Paints the picture into `box`.
void paint_zone_icon(QPainter& painter, const QRectF& box, const QColor& colour,
                     std::optional<tovra_core::zone::Zone> zone);

// The picture as a pixmap of w × h points at the device pixel ratio.
QPixmap zone_icon_pixmap(int w, int h, const QColor& colour, std::optional<tovra_core::zone::Zone> zone,
                         double device_pixel_ratio = 1);

// The picture as a widget of a fixed size; it repaints only when its colour or zone
// changes.
class ZoneIcon final : public QWidget {
 public:
  ZoneIcon(int w, int h, const QColor& colour, std::optional<tovra_core::zone::Zone> zone, QWidget* parent = nullptr);
  void set(const QColor& colour, std::optional<tovra_core::zone::Zone> zone);
  std::optional<tovra_core::zone::Zone> zone() const { return zone_; }
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  std::optional<tovra_core::zone::Zone> zone_;
};

}  // namespace tovra::settings::illustration
