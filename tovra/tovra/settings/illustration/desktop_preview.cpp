/*
 * Puts the animated illustration together. DesktopPreview owns a PreviewPlayer, a linear 0-to-1
 * QVariantAnimation, and a PreviewCanvas with a word-wrapped hint label below it. Each animation
 * tick, resize or rebuild calls refresh, which asks scene_at for the frame at the current value
 * and hands it to the canvas. The canvas repaints only when that Scene differs from the last one.
 * It keeps the desktop layer as a pixmap at device resolution and paints the other layers over it
 * on each paint.
 */
#include "tovra/settings/illustration/desktop_preview.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <chrono>

#include "tovra/paint/paint.h"
#include "tovra/words/translation.h"

namespace tovra::settings::illustration {

namespace {

constexpr int replay_size = 32;
constexpr int replay_margin = 8;
constexpr double canvas_radius = 9;
// The accent drawn until `set` gives the appearance's: the settings controls' blue.
constexpr QRgb first_accent = qRgb(0, 120, 212);

// The canvas width is capped at 460, and its height is width / 1.5 rounded to the nearest whole
// number: 460 gives 306.67 + 0.5, truncated to 307.
int canvas_width_for(int available) { return std::min(available, static_cast<int>(canvas_max_width)); }
int canvas_height_for(int width) { return static_cast<int>(width / canvas_aspect + 0.5); }

}  // namespace

ReplayButton::ReplayButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(replay_size, replay_size);
  setToolTip(words::qlocal("tovra::settings::illustration", replay_tooltip));
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("tovra_replay_preview"));
}

void ReplayButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The alpha is 255 while pressed, 235 on hover and 200 otherwise, so the white square turns more
  // opaque as it is engaged.
  p.setBrush(QColor(255, 255, 255, isDown() ? 255 : underMouse() ? 235 : 200));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  // The triangle in a 12 × 12 box, centred.
  const QPointF origin((width() - 12) / 2.0 + 1, (height() - 12) / 2.0);
  QPolygonF triangle;
  triangle << origin + QPointF(0, 0) << origin + QPointF(10, 6) << origin + QPointF(0, 12);
  p.setBrush(QColor(37, 56, 80));
  p.drawPolygon(triangle);
}

PreviewCanvas::PreviewCanvas(const words::Words& words, QWidget* parent)
    : QWidget(parent), words_(words), replay_(new ReplayButton(this)) {
  setObjectName(QStringLiteral("tovra_preview_canvas"));
}

void PreviewCanvas::show_scene(const Scene& scene) {
  // An equal scene leaves the widget alone, so a repeated refresh with nothing changed costs no
  // paint.
  if (scene == scene_) return;
  scene_ = scene;
  update();
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
  // Keeps the replay button 8 pixels in from the top and right edges. At width 460 it sits at x
  // 420.
  replay_->move(width() - replay_margin - replay_size, replay_margin);
  QWidget::resizeEvent(event);
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  ++paints_;
  const double ratio = devicePixelRatioF();
  // The desktop pixmap is redrawn when none exists yet, when the desktop record changed, or when
  // the size or pixel ratio changed. Otherwise the cached one is reused.
  if (!desktop_drawn_ || !(*desktop_drawn_ == scene_.desktop) || desktop_picture_.size() != size() * ratio) {
    desktop_picture_ = QPixmap(size() * ratio);
    desktop_picture_.setDevicePixelRatio(ratio);
    desktop_picture_.fill(Qt::transparent);
    QPainter layer(&desktop_picture_);
    paint_desktop(layer, scene_.desktop);
    desktop_drawn_ = scene_.desktop;
    ++desktop_draws_;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), canvas_radius, canvas_radius);
  // Every layer, the cached desktop included, is clipped to the canvas's rounded corners.
  p.setClipPath(clip);
  p.drawPixmap(0, 0, desktop_picture_);
  // The later layers draw over the earlier ones: texts, then panel, then pointer and ring, then
  // keycaps.
  paint_texts(p, scene_.texts, words_);
  if (scene_.panel) paint_panel(p, *scene_.panel, words_);
  paint_interaction(p, scene_.interaction);
  paint_keycaps(p, scene_.keycaps, words_);
}

DesktopPreview::DesktopPreview(const words::Words& words, Configuration config, std::uint64_t revision,
                               QWidget* parent)
    : QWidget(parent), player_(std::move(config), revision), accent_(QColor::fromRgb(first_accent)) {
  setObjectName(QStringLiteral("tovra_desktop_preview"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  canvas_ = new PreviewCanvas(words, this);
  hint_ = new QLabel(words::qlocal("tovra::settings::illustration", disabled_hint), this);
  hint_->setWordWrap(true);
  hint_->setFont(paint::text_font(12, 400));
  connect(canvas_->replay_button(), &QAbstractButton::clicked, this, [this] { replay(); });
  clock_.setStartValue(0.0);
  clock_.setEndValue(1.0);
  clock_.setEasingCurve(QEasingCurve::Linear);
  clock_.setDuration(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(run_time).count()));
  connect(&clock_, &QVariantAnimation::valueChanged, this, [this] { refresh(); });
  connect(&clock_, &QAbstractAnimation::finished, this, [this] {
    // After a full run the rest value becomes 1, so value() keeps returning the last frame once
    // the clock has stopped.
    rest_ = 1;
    refresh();
  });
  place();
  refresh();
}

void DesktopPreview::set(const Configuration& config, const QColor& accent, const theme::Argb& secondary,
                         std::uint64_t revision) {
  accent_ = accent;
  hint_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(paint::css(paint::qcolor(secondary))));
  const bool hint_was = !hint_->isHidden();
  // rebuild reports whether the configuration or revision differs from the last one, and only then
  // does the run restart.
  if (player_.rebuild(config, revision)) replay();
  hint_->setVisible(!config.enabled);
  if (hint_was != config.enabled) updateGeometry();
  place();
  refresh();
}

void DesktopPreview::replay() {
  clock_.stop();
  // When plays() says no, the clock stays stopped with rest_ at 1, so the last frame shows at
  // once.
  if (plays(player_.config())) {
    rest_ = 0;
    clock_.start();
  } else {
    rest_ = 1;
  }
  refresh();
}

double DesktopPreview::value() const {
  // While the clock is running or paused, its own value counts. While it is stopped, rest_ counts:
  // 0 before any replay, 1 after.
  return clock_.state() == QAbstractAnimation::Stopped ? rest_ : clock_.currentValue().toDouble();
}

void DesktopPreview::run_to(int ms) {
  if (clock_.state() == QAbstractAnimation::Stopped) return;
  // Pausing stops Qt's animation timer from moving the value on, so setCurrentTime leaves the run
  // held at ms.
  if (clock_.state() == QAbstractAnimation::Running) clock_.pause();
  clock_.setCurrentTime(ms);
}

void DesktopPreview::refresh() {
  // The scene is laid out against the canvas's actual size, which place sets.
  const double w = canvas_->width(), h = canvas_->height();
  canvas_->show_scene(scene_at(player_.config(), value(), w, h, accent_));
}

int DesktopPreview::heightForWidth(int width) const {
  int height = canvas_height_for(canvas_width_for(width));
  // The hint and its 12-pixel spacing count only while the feature is off. At width 460, the
  // height is 307, plus 12 and the hint's wrapped height when disabled.
  if (!player_.config().enabled) height += canvas_hint_spacing + hint_->heightForWidth(canvas_width_for(width));
  return height;
}

QSize DesktopPreview::sizeHint() const {
  const int w = static_cast<int>(canvas_max_width);
  return QSize(w, heightForWidth(w));
}

QSize DesktopPreview::minimumSizeHint() const { return QSize(120, heightForWidth(120)); }

void DesktopPreview::resizeEvent(QResizeEvent* event) {
  // place runs before refresh so that the new scene is built for the new canvas size.
  place();
  refresh();
  QWidget::resizeEvent(event);
}

void DesktopPreview::place() {
  const int w = canvas_width_for(width());
  const int h = canvas_height_for(w);
  canvas_->setGeometry(0, 0, w, h);
  // The hint sits 12 below the canvas, as wide as the canvas, and as tall as its wrapped text
  // needs at that width.
  hint_->setGeometry(0, h + canvas_hint_spacing, w, hint_->heightForWidth(w));
}

}  // namespace tovra::settings::illustration
