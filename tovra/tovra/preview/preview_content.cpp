#include "tovra/preview/preview_content.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cmath>
#include <memory>

#include "tovra/motion/glide.h"
#include "tovra/paint/paint.h"
#include "tovra/theme/design.h"
#include "tovra/words/translation.h"
#include "tovra_core/previews/previews.h"

namespace tovra::preview {

using tovra_core::platform::Picture;
using tovra_core::previews::Preview;
using tovra_core::previews::Previews;

namespace {

constexpr std::size_t bytes_per_pixel = 4;

// The image cleanup hands the picture back: the last holder releases its memory.
void release_picture(void* holder) { delete static_cast<std::shared_ptr<const Picture>*>(holder); }

// An image over the picture's BGRA rows (premultiplied, as both capture paths deliver
// them), holding the picture while the image lives. A null image when the picture has
// no usable pixels.
QImage image_over(const std::shared_ptr<const Picture>& picture) {
  if (!picture || !picture->buffer || picture->width == 0 || picture->height == 0) return {};
  const auto* data = picture->buffer->data();
  const std::size_t stride = picture->buffer->stride();
  if (!data || stride < std::size_t{picture->width} * bytes_per_pixel || stride > std::size_t(INT32_MAX)) return {};
  if (picture->width > std::uint32_t(INT32_MAX) || picture->height > std::uint32_t(INT32_MAX)) return {};
  auto* holder = new std::shared_ptr<const Picture>(picture);
  // Little-endian BGRA bytes are Qt's 32-bit ARGB words.
  return QImage(data, static_cast<int>(picture->width), static_cast<int>(picture->height),
                static_cast<qsizetype>(stride), QImage::Format_ARGB32_Premultiplied, release_picture, holder);
}

// The picture's rectangle, in the coordinates of `outer` (the whole preview). A picture
// of the window's own size, within a pixel of the whole preview or of the area inside
// the frame, is drawn unscaled and centred: it then lies on the window's own pixels, its
// edge passing under the frame, and a repaint is a plain blend with no filtering. Any
// other picture is scaled to fit `inner` keeping its proportions, centred.
QRectF fitted(QSizeF picture, const QRectF& outer, const QRectF& inner) {
  if (picture.isEmpty() || inner.isEmpty()) return {};
  const auto within_a_pixel = [&](const QSizeF& area) {
    return std::abs(area.width() - picture.width()) <= 1 && std::abs(area.height() - picture.height()) <= 1;
  };
  QSizeF size = picture;
  QPointF centre = inner.center();
  if (within_a_pixel(outer.size())) {
    centre = outer.center();
  } else if (!within_a_pixel(inner.size())) {
    size = picture.scaled(inner.size(), Qt::KeepAspectRatio);
  }
  return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

// A coordinate moved to the nearest device pixel.
double on_pixel(double value, double pixel_ratio) { return std::round(value * pixel_ratio) / pixel_ratio; }

}  // namespace

QFont PreviewContent::title_font() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Points are logical pixels, as for every other text of the program.
  font.setPixelSize(static_cast<int>(title_size + 0.5));
  font.setWeight(static_cast<QFont::Weight>(title_weight));
  return font;
}

PreviewContent::PreviewContent(Model model, QWidget* host) : QWidget(host), model_(std::move(model)) {
  setObjectName(QStringLiteral("tovra_preview_content"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(host->rect());
  host->installEventFilter(this);

  fade_animation_.setStartValue(0.0);
  fade_animation_.setEndValue(1.0);
  QObject::connect(&fade_animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    fade_ = value.toDouble();
    update();
  });

  auto& app = *model_.app;
  if (model_.previews) previews_changed_ = app.observe(model_.previews, [this] { rebuild(); });
  if (model_.appearance) appearance_changed_ = app.observe(model_.appearance, [this] { update(); });
  rebuild();
}

PreviewContent::~PreviewContent() {
  // The animation is a member: stop it before the widget it repaints goes.
  fade_animation_.stop();
}

void PreviewContent::rebuild() {
  if (!model_.previews) return;
  std::optional<std::uint32_t> window_id;
  QString title;
  std::shared_ptr<const Picture> picture;
  tovra_core::runtime::Instant taken_at{};
  model_.app->read(model_.previews, [&](const Previews& p) {
    if (!p.shown) return;
    window_id = p.shown->window.id;
    title = p.shown->window.title.empty() ? words::qlocal("tovra::preview", untitled)
                                          : QString::fromStdString(p.shown->window.title);
    if (const Preview* cached = p.picture_of(*window_id)) {
      picture = cached->picture;
      taken_at = cached->taken_at;
    }
  });
  if (picture) {
    const void* pixels = picture->buffer.get();
    const bool same = drawn_ && drawn_->window_id == *window_id && drawn_->pixels == pixels &&
                      drawn_->taken_at == taken_at;
    if (!same) {
      QImage image = image_over(picture);
      if (!image.isNull()) {
        ++imports_;
        const bool other_window = !drawn_ || drawn_->window_id != *window_id;
        drawn_ = Drawn{title, pixels, taken_at, *window_id, std::move(image)};
        if (other_window) {
          fade_animation_.stop();
          const auto table = motion::motion_of(model_);
          fade_animation_.setDuration(static_cast<int>(
              std::chrono::ceil<std::chrono::milliseconds>(table.preview_fade).count()));
          fade_ = 0.0;
          fade_animation_.start();
        }
      }
    } else {
      drawn_->title = title;
    }
  } else if (window_id) {
    // The shown window has no picture yet: nothing of another window is drawn, and its
    // first picture fades in.
    drawn_.reset();
  }
  update();
}

void PreviewContent::draw(QPainter& painter, QSize size) const {
  if (!drawn_) return;
  const auto design = theme::Design::of(*model_.app, paint::brightness_of(this), model_.appearance);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(QPointF(0, 0), QSizeF(size));
  const QRectF inner = outer.adjusted(border_width, border_width, -border_width, -border_width);

  painter.save();
  QPainterPath clip;
  clip.addRoundedRect(inner, corner_radius, corner_radius);
  painter.setClipPath(clip);

  // The picture holds device pixels; the painter works in the window's own units.
  const double pixel_ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QSizeF picture = QSizeF(drawn_->image.size()) / pixel_ratio;
  const QRectF target = fitted(picture, outer, inner);
  if (!target.isEmpty()) {
    painter.setOpacity(picture_opacity * fade_);
    const bool scaled = target.size() != picture;
    // A scaled picture is filtered at rest; during a glide every tick has another size,
    // and filtering two million pixels per tick would not fit in a frame.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled && !gliding_);
    if (scaled) {
      painter.drawImage(target, drawn_->image);
    } else if (pixel_ratio == 1.0) {
      painter.drawImage(QPointF(std::round(target.x()), std::round(target.y())), drawn_->image);
    } else {
      painter.drawImage(QRectF(QPointF(on_pixel(target.x(), pixel_ratio), on_pixel(target.y(), pixel_ratio)), picture),
                        drawn_->image);
    }
    painter.setOpacity(1.0);
  }

  const QFont font = title_font();
  const QFontMetrics metrics(font);
  const int room = std::max(0, static_cast<int>(inner.width()) - 2 * title_padding_x);
  const QString text = metrics.elidedText(drawn_->title, Qt::ElideRight, room);
  const QSizeF label(metrics.horizontalAdvance(text) + 2 * title_padding_x, metrics.height() + 2 * title_padding_y);
  const QRectF label_rect(inner.center().x() - label.width() / 2, inner.bottom() - label.height(), label.width(),
                          label.height());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(label_rect, QColor(0, 0, 0, title_background_alpha));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(label_rect, Qt::AlignCenter, text);
  painter.restore();

  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(paint::qcolor(design.palette.accent), border_width);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const double half = border_width / 2;
  painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), corner_radius, corner_radius);
}

void PreviewContent::set_gliding(bool gliding) {
  if (gliding_ == gliding) return;
  gliding_ = gliding;
  // The resting frame is drawn again, filtered.
  if (!gliding) update();
}

PreviewContent* PreviewContent::of(QWidget* window) {
  if (!window) return nullptr;
  return dynamic_cast<PreviewContent*>(
      window->findChild<QWidget*>(QStringLiteral("tovra_preview_content"), Qt::FindDirectChildrenOnly));
}

std::optional<std::uint32_t> PreviewContent::drawn_window() const {
  return drawn_ ? std::optional(drawn_->window_id) : std::nullopt;
}

QString PreviewContent::drawn_title() const { return drawn_ ? drawn_->title : QString(); }

void PreviewContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  draw(painter, size());
}

bool PreviewContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

}  // namespace tovra::preview
