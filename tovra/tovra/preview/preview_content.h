#pragma once
// The view inside the preview window: the latest picture of the shown window, at its own
// size over the window's own pixels or else scaled to fit, centred, with the window's title at the bottom, inside a rounded accent frame.
//
// The picture is drawn straight from the capture's pixel buffer: the image is a view of
// that memory, holding the picture until the image is dropped, so no pixel is copied on
// the main thread. It is imported only when the window or its picture changed; a
// repaint of the fade reuses it. Changing to another window fades the new picture in
// (the motion table's preview fade); a new picture of the same window replaces the old one without a fade.
// When nothing is shown the last drawing stays (the window is hidden by then); a shown
// window without a picture drops it, so no other window's picture is ever drawn.
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>
#include <QtGlobal>
#include <cstdint>
#include <optional>

#include "tovra/model.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::preview {

// The frame around the picture.
inline constexpr double border_width = 2;
inline constexpr double corner_radius = 10;
// The picture's own opacity.
inline constexpr double picture_opacity = 0.9;
// The title label: 12 points, weight 500, white on black at 179/255, padded.
inline constexpr double title_size = 12;
inline constexpr int title_weight = 500;
inline constexpr int title_background_alpha = 179;
inline constexpr int title_padding_x = 10;
inline constexpr int title_padding_y = 4;
// The title of a window that has none.
inline constexpr const char* untitled = QT_TRANSLATE_NOOP("tovra::preview", "Untitled");

class PreviewContent final : public QWidget {
 public:
  // Fills `host` and follows its size; rebuilds whenever the Previews or the
  // Appearance entity notifies.
  PreviewContent(Model model, QWidget* host);
  ~PreviewContent() override;

  // The content of a preview window, or null.
  static PreviewContent* of(QWidget* window);

  // Reads the shown preview and imports its picture if the window or the picture
  // changed; schedules a repaint.
  void rebuild();
  // Paints the current drawing into a rectangle of the given size.
  void draw(QPainter& painter, QSize size) const;
  // While the window glides a scaled picture is drawn unfiltered; ending the glide
  // schedules a filtered repaint.
  void set_gliding(bool gliding);
  bool gliding() const { return gliding_; }

  // The title label's font: the desktop's general font at 12 logical pixels, weight 500.
  static QFont title_font();
  // For the tests and the benchmark.
  std::optional<std::uint32_t> drawn_window() const;
  QString drawn_title() const;
  double fade() const { return fade_; }
  bool fading() const { return fade_animation_.state() == QAbstractAnimation::Running; }
  int imports() const { return imports_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What is drawn: the title, which picture it was made from, the window, and the
  // picture as an image over the picture's own memory.
  struct Drawn {
    QString title;
    const void* pixels = nullptr;  // the picture's pixel buffer
    tovra_core::runtime::Instant taken_at{};
    std::uint32_t window_id = 0;
    QImage image;
  };

  Model model_;
  std::optional<Drawn> drawn_;
  QVariantAnimation fade_animation_;
  double fade_ = 1.0;
  bool gliding_ = false;
  int imports_ = 0;
  tovra_core::runtime::Subscription previews_changed_;
  tovra_core::runtime::Subscription appearance_changed_;
};

}  // namespace tovra::preview
