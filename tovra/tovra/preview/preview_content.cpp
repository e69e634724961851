#include "tovra/preview/preview_content.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <memory>

#include "tovra/theme/design.h"
#include "tovra_core/previews/previews.h"

namespace tovra::preview {

using tovra_core::platform::Picture;
using tovra_core::previews::Preview;
using tovra_core::previews::Previews;

namespace {

constexpr std::size_t bytes_per_pixel = 4;

QColor to_qcolor(const theme::Argb& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

theme::Brightness brightness_of(const QWidget* widget) {
  return widget->palette().color(QPalette::Window).lightness() < 128 ? theme::Brightness::Dark
                                                                     : theme::Brightness::Light;
}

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

// The picture's rectangle: scaled to fit `area` keeping its proportions, centred. A size
// within a pixel of the picture's own is taken as the picture's, so that it is drawn
// without scaling.
QRectF fitted(QSizeF picture, const QRectF& area) {
  if (picture.isEmpty() || area.isEmpty()) return {};
  QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
  if (std::abs(size.width() - picture.width()) <= 1 && std::abs(size.height() - picture.height()) <= 1 &&
      picture.width() <= area.width() + 1 && picture.height() <= area.height() + 1) {
    size = picture;
  }
  return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                size.height());
}

QFont title_font() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(title_size);
  font.setWeight(static_cast<QFont::Weight>(title_weight));
  return font;
}

}  // namespace

PreviewContent::PreviewContent(Model model, QWidget* host) : QWidget(host), model_(std::move(model)) {
  setObjectName(QStringLiteral("tovra_preview_content"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(host->rect());
  host->installEventFilter(this);

  fade_animation_.setStartValue(0.0);
  fade_animation_.setEndValue(1.0);
  fade_animation_.setDuration(fade_ms);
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
    title = p.shown->window.title.empty() ? QString::fromUtf8(untitled) : QString::fromStdString(p.shown->window.title);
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
          fade_ = 0.0;
          fade_animation_.start();
        }
      }
    } else {
      drawn_->title = title;
    }
  }
  update();
}

void PreviewContent::draw(QPainter& painter, QSize size) const {
  if (!drawn_) return;
  const auto design = theme::Design::of(*model_.app, brightness_of(this), model_.appearance);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(QPointF(0, 0), QSizeF(size));
  const QRectF inner = outer.adjusted(border_width, border_width, -border_width, -border_width);

  painter.save();
  QPainterPath clip;
  clip.addRoundedRect(inner, corner_radius, corner_radius);
  painter.setClipPath(clip);

  const QRectF target = fitted(QSizeF(drawn_->image.size()), inner);
  if (!target.isEmpty()) {
    painter.setOpacity(picture_opacity * fade_);
    // An unscaled picture is a plain copy; a scaled one is filtered.
    const bool scaled = target.size() != QSizeF(drawn_->image.size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    if (scaled) {
      painter.drawImage(target, drawn_->image);
    } else {
      painter.drawImage(QPointF(std::round(target.x()), std::round(target.y())), drawn_->image);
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
  QPen pen(to_qcolor(design.palette.accent), border_width);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const double half = border_width / 2;
  painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), corner_radius, corner_radius);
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
