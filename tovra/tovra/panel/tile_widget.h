#pragma once
// The painter of one tile and its state control: hover and pressed states, a click, a
// secondary click and hover reports. Colour, ring and opacity changes animate from the
// value on screen to the new one over the tile's durations and curve, each group of
// values that changes together as one Qt animation.
#include <QColor>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "tovra/panel/geometry.h"
#include "tovra/rows/tile.h"

class QPainter;

namespace tovra::panel {

// One tile of the panel as its builder hands it over.
struct TileItem {
  std::string key;  // keeps the widget (and its visual state) across rebuilds
  std::function<rows::Tile(rows::VisualState)> build;
  std::function<void()> press;
  std::function<void()> secondary;         // empty: no secondary action
  std::function<void(bool inside)> hover;  // empty: no hover action
};

// The three colours of a Space marker, which change together.
struct MarkerColors {
  QColor fill;
  QColor border;
  QColor text;
  friend bool operator==(const MarkerColors&, const MarkerColors&) = default;
};

// One animated visual property of a tile (a colour, an opacity, the marker's colours):
// it moves from the value on screen to a new target over a duration along an easing
// curve, repainting its widget on every step. Colours mix channel by channel in
// floating point, so that a slow fade does not step and the end value is exact.
class Fade final : public QVariantAnimation {
 public:
  // Holds `value` at rest; `widget` is repainted on every step and owns the fade.
  Fade(const QVariant& value, QWidget* widget);

  // Jumps to the value at once, ending a running animation.
  void set(const QVariant& value);
  // Moves towards `target` from the value on screen. Nothing happens when the fade
  // rests at `target` already; a zero duration jumps.
  void animate(const QVariant& target, std::chrono::milliseconds duration, const QEasingCurve& curve);
  // The value on screen now.
  QVariant value() const;
  bool running() const { return state() == QAbstractAnimation::Running; }

 protected:
  QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

 private:
  QVariant target_;
};


class TileWidget final : public QWidget {
 public:
  // `geometry` is the panel's current geometry, read at every paint; it must outlive
  // the widget.
  TileWidget(const PanelGeometry* geometry, QWidget* parent);

  // Takes a new item: the tile is rebuilt for the current visual state and every
  // visible value animates to it.
  void set_item(TileItem item);
  const std::string& key() const { return item_.key; }
  rows::VisualState visual_state() const { return state_; }
  const rows::Tile& tile() const { return tile_; }
  // How often the tile took a new look (and so repainted): once when built, then once
  // for every item or visual state that changed what it shows.
  int content_changes() const { return content_changes_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void set_state(rows::VisualState state);
  void apply(bool animate);

  // The layers of a paint, bottom first: the pill, the label, the icon (image, glyph or
  // Space marker, then the focus ring, at the icon's opacity) and the badge over the
  // icon's outer top corner.
  void paint_pill(QPainter& p) const;
  void paint_label(QPainter& p) const;
  void paint_icon(QPainter& p) const;
  void paint_marker(QPainter& p, const QRectF& slot) const;
  void paint_ring(QPainter& p, const QRectF& icon) const;
  void paint_badge(QPainter& p) const;

  const PanelGeometry* geometry_;
  TileItem item_;
  rows::Tile tile_;
  rows::VisualState state_ = rows::VisualState::Rest;
  // The animated properties: the pill's colour, the ring's colour, the icon's opacity
  // and the Space marker's colours. Children of the widget.
  Fade* background_;
  Fade* ring_;
  Fade* opacity_;
  Fade* marker_;
  bool built_ = false;
  int content_changes_ = 0;
};

}  // namespace tovra::panel

Q_DECLARE_METATYPE(tovra::panel::MarkerColors)
