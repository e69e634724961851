/*
 * Paints one panel tile with Qt and turns its pointer events into visual states and actions.
 * set_item and set_state both go through apply, which rebuilds the rows::Tile from the item's
 * build function and hands each value to a Fade, either animated or set at once. The fades repaint
 * the widget on every step, and paintEvent reads their current values layer by layer. Icon images
 * are decoded once per shared byte buffer in a static cache. A right click runs the secondary
 * action at once; a left click arms Pressed and runs press on release inside the tile.
 */
#include "tovra/panel/tile_widget.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <map>
#include <memory>

#include "tovra/icon_font.h"
#include "tovra/motion/glide.h"
#include "tovra/paint/paint.h"
#include "tovra/theme/text_style.h"

namespace tovra::panel {

using rows::Curve;
using rows::Tile;
using rows::VisualState;

namespace {

// Rounds to the nearest millisecond, so 0.4 ms becomes 0, which makes Fade::animate jump instead
// of animating.
std::chrono::milliseconds ms(tovra_core::runtime::Duration d) {
  return std::chrono::round<std::chrono::milliseconds>(d);
}

QRectF to_rect(const rows::Box& b) { return QRectF(b.x, b.y, b.width, b.height); }

QFont font_of(const theme::TextStyle& style) {
  QFont font = style.family == theme::system_text_family ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                                                         : QFont(QString::fromStdString(style.family));
  // The program's sizes are points of a 1:1 backing, that is, logical pixels here.
  font.setPixelSize(static_cast<int>(style.size + 0.5));
  // Casts the style's numeric weight straight to QFont::Weight, whose Qt 6 enumerators are the 100
  // to 900 numbers, so 600 means DemiBold.
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  return font;
}

// Decoded icons by their shared PNG bytes; entries whose bytes are gone are dropped.
// Kept as QImage, which holds plain memory only: the cache is a static that outlives the
// Qt application, and a QPixmap must not be destroyed after it.
QImage icon_image(const tovra_core::desktop::IconBytes& bytes) {
  struct Cached {
    std::weak_ptr<const tovra_core::platform::Bytes> bytes;
    QImage image;
  };
  // Keyed by the buffer's address; the weak_ptr tells a live buffer from a freed one whose address
  // has been reused.
  static std::map<const void*, Cached> cache;
  // Empty bytes give a null image, which paint_icon skips.
  if (!bytes) return {};
  auto found = cache.find(bytes.get());
  if (found != cache.end() && !found->second.bytes.expired()) return found->second.image;
  // Every miss sweeps all expired entries, so the cache holds entries only for buffers still alive
  // plus the one added below.
  for (auto it = cache.begin(); it != cache.end();) it = it->second.bytes.expired() ? cache.erase(it) : std::next(it);
  QImage image;
  // A failed decode leaves the image null; it is still cached, so the same bytes are not decoded
  // again while they live.
  image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG");
  // Only a weak_ptr is stored, so the cache never keeps the bytes alive.
  cache[bytes.get()] = Cached{bytes, image};
  return image;
}

QColor mix(const QColor& from, const QColor& to, qreal t) {
  // Example: alpha from 0 to 1 at t 0.25 gives 0.25 in floating point, with no rounding to 8-bit
  // steps along the way.
  auto at = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()), at(from.blueF(), to.blueF()),
                          at(from.alphaF(), to.alphaF()));
}

// The transparent black every colour of a new tile starts from.
const QColor clear = QColor::fromRgbF(0, 0, 0, 0);

}  // namespace

// The widget is the fade's QObject parent and so destroys it; the connection repaints the widget
// on each animation step.
Fade::Fade(const QVariant& value, QWidget* widget) : QVariantAnimation(widget), target_(value) {
  QObject::connect(this, &QVariantAnimation::valueChanged, widget, [widget] { widget->update(); });
}

void Fade::set(const QVariant& value) {
  // Stopping first means value(), which returns target_ whenever no animation runs, reports the
  // new value at once.
  stop();
  target_ = value;
}

void Fade::animate(const QVariant& target, std::chrono::milliseconds duration, const QEasingCurve& curve) {
  // Only a fade resting at the target returns here; one still running towards the same target
  // restarts from its current value with the new duration and curve.
  if (target == target_ && !running()) return;
  if (duration.count() <= 0) {
    set(target);
    return;
  }
  // Read before stop(): once stopped, value() would return the old target rather than the position
  // on screen, and the new animation would start with a jump.
  const QVariant from = value();
  stop();
  target_ = target;
  setStartValue(from);
  setEndValue(target);
  setDuration(static_cast<int>(duration.count()));
  setEasingCurve(curve);
  start();
}

// When the animation has finished, target_ equals its end value, so the result does not jump at
// the end.
QVariant Fade::value() const { return running() ? currentValue() : target_; }

QVariant Fade::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
  // The last step returns the end value exactly.
  if (progress >= 1) return to;
  if (from.metaType() == QMetaType::fromType<QColor>()) {
    return mix(from.value<QColor>(), to.value<QColor>(), progress);
  }
  if (from.metaType() == QMetaType::fromType<MarkerColors>()) {
    const auto a = from.value<MarkerColors>();
    const auto b = to.value<MarkerColors>();
    return QVariant::fromValue(
        MarkerColors{mix(a.fill, b.fill, progress), mix(a.border, b.border, progress), mix(a.text, b.text, progress)});
  }
  // Other types, such as the double opacity, use Qt's own interpolation.
  return QVariantAnimation::interpolated(from, to, progress);
}

TileWidget::TileWidget(const PanelGeometry* geometry, QWidget* parent) : QWidget(parent), geometry_(geometry) {
  // Without hover attribute and mouse tracking, enter and leave events still arrive, and they
  // drive the visual state.
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(false);
  setFixedSize(static_cast<int>(rows::tile_width), static_cast<int>(rows::tile_height));
  // All fades start transparent or at zero, and the first apply jumps them to the first tile's
  // values.
  background_ = new Fade(clear, this);
  ring_ = new Fade(clear, this);
  opacity_ = new Fade(0.0, this);
  marker_ = new Fade(QVariant::fromValue(MarkerColors{clear, clear, clear}), this);
}

QSize TileWidget::sizeHint() const {
  return QSize(static_cast<int>(rows::tile_width), static_cast<int>(tile_.height));
}

void TileWidget::set_item(TileItem item) {
  // A widget never built counts as a new key, so its first item is set without animation.
  const bool same_key = built_ && item.key == item_.key;
  item_ = std::move(item);
  // A new key is another tile in a reused widget: no animation from the old one's look,
  // and the visual state starts at rest.
  if (!same_key) state_ = VisualState::Rest;
  apply(same_key);
}

void TileWidget::set_state(VisualState state) {
  // An unchanged state neither rebuilds the tile nor counts as a content change.
  if (state == state_) return;
  state_ = state;
  apply(true);
}

void TileWidget::apply(bool animate) {
  // Without a build function the tile keeps whatever was built before, or stays empty.
  if (!item_.build) return;
  auto tile = item_.build(state_);
  // A rebuild of the panel hands every row its item again: a row whose tile is what it
  // shows already (another window changed) neither animates nor repaints.
  if (built_ && tile == tile_) return;
  tile_ = std::move(tile);
  ++content_changes_;
  // With animate false every value jumps, which is the path for a new key.
  auto move = [animate](Fade* fade, const QVariant& target, tovra_core::runtime::Duration duration, Curve curve) {
    if (animate) {
      fade->animate(target, ms(duration), motion::easing(curve));
    } else {
      fade->set(target);
    }
  };
  move(background_, paint::qcolor(tile_.background.color), tile_.background.duration, tile_.curve);
  move(ring_, paint::qcolor(tile_.icon.ring), tile_.icon.ring_duration, tile_.curve);
  move(opacity_, tile_.icon.opacity, tile_.icon.dim_duration, tile_.curve);
  // Without a marker the marker fade keeps its last colours, but paint_icon draws the marker only
  // while the tile has one.
  if (tile_.icon.marker) {
    const auto& m = *tile_.icon.marker;
    const MarkerColors colors{paint::qcolor(m.fill), paint::qcolor(m.border), paint::qcolor(m.text_color)};
    if (animate && built_) {
      // Marker colours follow the marker's own duration and curve, not the tile's.
      marker_->animate(QVariant::fromValue(colors), ms(m.duration), motion::easing(m.curve));
    } else {
      marker_->set(QVariant::fromValue(colors));
    }
  }
  built_ = true;
  update();
}

void TileWidget::enterEvent(QEnterEvent*) {
  set_state(VisualState::Hover);
  if (item_.hover) item_.hover(true);
}

void TileWidget::leaveEvent(QEvent*) {
  set_state(VisualState::Rest);
  if (item_.hover) item_.hover(false);
}

void TileWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // A left press only arms Pressed; the press action waits for the release.
    set_state(VisualState::Pressed);
  } else if (event->button() == Qt::RightButton && item_.secondary) {
    // The menu runs a nested loop; hold the action so a rebuild meanwhile cannot drop it.
    auto secondary = item_.secondary;
    secondary();
  }
}

void TileWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Ignores a release that did not follow a left press on this tile.
  if (event->button() != Qt::LeftButton || state_ != VisualState::Pressed) return;
  // A release outside the tile cancels: the state returns to Rest and press is not called.
  const bool inside = rect().contains(event->position().toPoint());
  set_state(inside ? VisualState::Hover : VisualState::Rest);
  if (inside && item_.press) {
    // Copied before the call so that a set_item during the action cannot destroy the function
    // while it runs.
    auto press = item_.press;
    press();
  }
}

void TileWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  paint_pill(p);
  paint_label(p);
  paint_icon(p);
  paint_badge(p);
}

void TileWidget::paint_pill(QPainter& p) const {
  // Passes the panel's current geometry when there is one, and none for a null pointer.
  const auto insets = rows::pill_insets(geometry_ ? std::optional<PanelGeometry>(*geometry_) : std::nullopt);
  const QRectF pill = QRectF(0, 0, rows::tile_width, tile_.height)
                          .adjusted(insets.left, insets.top, -insets.right, -insets.bottom);
  // A pill left with no width by its insets is not drawn.
  if (pill.width() <= 0) return;
  QPainterPath path;
  path.addRoundedRect(pill, rows::pill_radius, rows::pill_radius);
  p.fillPath(path, background_->value().value<QColor>());
}

void TileWidget::paint_label(QPainter& p) const {
  if (tile_.label.empty()) return;
  const QRectF box = to_rect(rows::label_box(tile_.icon_side));
  const QFont font = font_of(tile_.label_style);
  p.setFont(font);
  p.setPen(paint::qcolor(tile_.label_style.color));
  // The label is elided on the right to the label box's width, cut down to whole pixels.
  const QString text = QFontMetrics(font).elidedText(QString::fromStdString(tile_.label), Qt::ElideRight,
                                                     static_cast<int>(box.width()));
  // Towards the icon.
  const Qt::Alignment side = tile_.icon_side == Side::Right ? Qt::AlignRight : Qt::AlignLeft;
  p.drawText(box, side | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TileWidget::paint_icon(QPainter& p) const {
  const QRectF icon = to_rect(rows::icon_box(tile_.icon_side));
  const QRectF slot = to_rect(rows::icon_slot_box(tile_.icon_side));
  p.save();
  // The opacity covers image, glyph, marker and ring; save and restore keep it off the badge
  // painted afterwards.
  p.setOpacity(opacity_->value().toDouble());
  if (tile_.icon.image) {
    const QImage image = icon_image(tile_.icon.image);
    if (!image.isNull()) p.drawImage(icon, image, QRectF(image.rect()));
  }
  if (tile_.icon.glyph) {
    p.setFont(font_of(tile_.icon.glyph->style));
    p.setPen(paint::qcolor(tile_.icon.glyph->style.color));
    const char32_t code = tile_.icon.glyph->code_point;
    // A single UCS-4 code point, so one above U+FFFF becomes a surrogate pair in the QString.
    p.drawText(slot, Qt::AlignCenter, QString::fromUcs4(&code, 1));
  }
  if (tile_.icon.marker) paint_marker(p, slot);
  paint_ring(p, icon);
  p.restore();
}

void TileWidget::paint_marker(QPainter& p, const QRectF& slot) const {
  const auto& m = *tile_.icon.marker;
  // A square of marker_side centred on the icon slot.
  const QRectF box(slot.center().x() - rows::marker_side / 2, slot.center().y() - rows::marker_side / 2,
                   rows::marker_side, rows::marker_side);
  QPainterPath path;
  const double half = rows::marker_border / 2;
  // Inset by half the border so that the stroke, which is centred on the path, stays inside the
  // square.
  path.addRoundedRect(box.adjusted(half, half, -half, -half), rows::marker_radius, rows::marker_radius);
  const auto colors = marker_->value().value<MarkerColors>();
  p.fillPath(path, colors.fill);
  p.setPen(QPen(colors.border, rows::marker_border));
  p.drawPath(path);
  // Starts from the label style to keep its colour and other fields, then sets the marker's own
  // family, size and weight.
  theme::TextStyle style = tile_.label_style;
  style.family = theme::system_text_family;
  style.size = rows::marker_text_size;
  style.weight = rows::marker_text_weight;
  p.setFont(font_of(style));
  p.setPen(colors.text);
  p.drawText(box, Qt::AlignCenter, QString::fromStdString(m.label));
}

void TileWidget::paint_ring(QPainter& p, const QRectF& icon) const {
  const QColor ring = ring_->value().value<QColor>();
  // A fully transparent ring is skipped, which is the resting value every fade starts from.
  if (ring.alpha() <= 0) return;
  const double half = rows::ring_width / 2;
  QPainterPath path;
  path.addRoundedRect(icon.adjusted(half, half, -half, -half), rows::ring_radius, rows::ring_radius);
  p.setPen(QPen(ring, rows::ring_width));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void TileWidget::paint_badge(QPainter& p) const {
  if (!tile_.icon.badge) return;
  const auto& badge = *tile_.icon.badge;
  // Every kind other than Counter is drawn as a plain dot with no text.
  if (badge.kind != rows::Badge::Kind::Counter) {
    const QRectF box = to_rect(rows::badge_box(tile_.icon_side, rows::dot_side, rows::dot_side));
    QPainterPath path;
    path.addRoundedRect(box, rows::dot_radius, rows::dot_radius);
    p.fillPath(path, paint::qcolor(tile_.icon.badge_fill));
    return;
  }
  // Aggregate order: family, weight, colour, size.
  theme::TextStyle style{theme::system_text_family, rows::badge_text_weight, tile_.icon.badge_text,
                         rows::badge_text_size};
  const QFont font = font_of(style);
  const QString text = QString::fromStdString(badge.text);
  const double advance = QFontMetricsF(font).horizontalAdvance(text);
  // The capsule's width is derived from the measured advance of the text.
  const double width = rows::counter_width(advance);
  const QRectF box = to_rect(rows::badge_box(tile_.icon_side, width, rows::badge_height));
  QPainterPath path;
  path.addRoundedRect(box, rows::badge_radius, rows::badge_radius);
  p.fillPath(path, paint::qcolor(tile_.icon.badge_fill));
  // A text wider than the capsule leaves room for ("99+" in a wide font) is narrowed to
  // fit, keeping one point clear at each end.
  const double room = width - 2;
  // Example: a capsule 16 wide gives room 14; a text 17.5 wide gives squeeze 0.8, narrowing it
  // horizontally only, and a text 12 wide keeps 1.
  const double squeeze = advance > room ? room / advance : 1.0;
  p.save();
  // Translating to the centre before scaling makes the squeeze narrow the text towards the
  // capsule's centre.
  p.translate(box.center());
  p.scale(squeeze, 1.0);
  p.setFont(font);
  p.setPen(paint::qcolor(tile_.icon.badge_text));
  // A box one point wider than the text at each end, centred on the origin, so after scaling the
  // text stays centred in the capsule.
  const QRectF text_box(-advance / 2 - 1, -box.height() / 2, advance + 2, box.height());
  p.drawText(text_box, Qt::AlignCenter, text);
  p.restore();
}

}  // namespace tovra::panel
