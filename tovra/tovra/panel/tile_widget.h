#pragma once
// The painter of one tile and its state control: hover and pressed states, a click, a
// secondary click and hover reports. Colour, ring and opacity changes animate from the
// value on screen to the new one over the tile's durations and curve.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "tovra/panel/geometry.h"
#include "tovra/rows/tile.h"

namespace tovra::panel {

// One tile of the panel as its builder hands it over.
struct TileItem {
  std::string key;  // keeps the widget (and its visual state) across rebuilds
  std::function<rows::Tile(rows::VisualState)> build;
  std::function<void()> press;
  std::function<void()> secondary;         // empty: no secondary action
  std::function<void(bool inside)> hover;  // empty: no hover action
};

// A value that moves from one state to another over a duration along a curve.
class Animated {
 public:
  // Jumps to the value at once.
  void set(double value);
  // Moves towards `target` from where it is now, starting at `now_ms`.
  void animate(double target, double now_ms, double duration_ms, rows::Curve curve);
  double value(double now_ms) const;
  bool running(double now_ms) const;
  double target() const { return to_; }

 private:
  double from_ = 0;
  double to_ = 0;
  double start_ = 0;
  double duration_ = 0;
  rows::Curve curve_ = rows::Curve::Linear;
};

// The eased fraction of t (0..1) along the curve.
double ease(rows::Curve curve, double t);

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
  double now() const;
  void tick();

  const PanelGeometry* geometry_;
  TileItem item_;
  rows::Tile tile_;
  rows::VisualState state_ = rows::VisualState::Rest;
  // Animated channels: background (a, r, g, b), ring (a, r, g, b), icon opacity, marker
  // fill, border and text (a, r, g, b each).
  Animated background_[4];
  Animated ring_[4];
  Animated opacity_;
  Animated marker_fill_[4];
  Animated marker_border_[4];
  Animated marker_text_[4];
  QElapsedTimer clock_;
  QTimer frames_;
  bool built_ = false;
};

}  // namespace tovra::panel
