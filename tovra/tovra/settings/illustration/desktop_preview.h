#pragma once
// The animated illustration beside the settings pages: a miniature desktop playing the
// configured feature, with a replay button, and below it a hint when the feature is
// off. It keeps its controller across rebuilds: a rebuild with a configuration or a
// revision that differs from the last replays it. The run is a Qt animation (Qt's
// animation timer drives it, a frame per display refresh while it plays, none at rest).
#include <QAbstractButton>
#include <QVariantAnimation>
#include <QColor>
#include <QWidget>
#include <optional>

#include "tovra/settings/illustration/painters.h"
#include "tovra/settings/illustration/playback.h"
#include "tovra/theme/color.h"
#include "tovra/words/words.h"

class QLabel;

namespace tovra::settings::illustration {

inline constexpr double canvas_max_width = 460;
inline constexpr double canvas_aspect = 1.5;
inline constexpr int canvas_hint_spacing = 12;
inline constexpr const char* replay_tooltip = QT_TRANSLATE_NOOP("tovra::settings::illustration", "Replay preview");
inline constexpr const char* disabled_hint =
    QT_TRANSLATE_NOOP("tovra::settings::illustration", "Enable the feature and select a shortcut to preview it.");

// The 32 × 32 replay button with its right-pointing triangle.
class ReplayButton final : public QAbstractButton {
 public:
  explicit ReplayButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The canvas: paints a Scene in the desktop's words; the desktop layer is kept as a
// picture and redrawn only when its own record changes.
class PreviewCanvas final : public QWidget {
 public:
  PreviewCanvas(const words::Words& words, QWidget* parent);
  // Shows the scene; repaints only when it differs from the one shown.
  void show_scene(const Scene& scene);
  const Scene& scene() const { return scene_; }
  ReplayButton* replay_button() const { return replay_; }
  // How often the canvas repainted, and the desktop layer was redrawn.
  int paints() const { return paints_; }
  int desktop_draws() const { return desktop_draws_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const words::Words& words_;
  Scene scene_;
  ReplayButton* replay_;
  QPixmap desktop_picture_;
  std::optional<DesktopLayer> desktop_drawn_;
  int paints_ = 0;
  int desktop_draws_ = 0;
};

class DesktopPreview final : public QWidget {
 public:
  DesktopPreview(const words::Words& words, Configuration config, std::uint64_t revision,
                 QWidget* parent = nullptr);

  // A rebuild with the current configuration, colours and replay counter.
  void set(const Configuration& config, const QColor& accent, const theme::Argb& secondary, std::uint64_t revision);
  // Plays from the start (or shows the last frame when off or with reduced motion).
  void replay();
  // Shows the frame of the controller's current value.
  void refresh();

  // The run's progress: 0 before the first replay, 1 at rest after one.
  double value() const;
  // The clock of the run (2.2 s, linear, 0 to 1).
  const QVariantAnimation& clock() const { return clock_; }
  // Holds a running clock at `ms` into the run, as its frame would show then; at or past
  // the end the run ends. For the tests and the screenshots; nothing at rest.
  void run_to(int ms);
  const Configuration& config() const { return player_.config(); }
  PreviewCanvas* canvas() const { return canvas_; }
  QLabel* hint() const { return hint_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  PreviewPlayer player_;
  QColor accent_;
  PreviewCanvas* canvas_;
  QLabel* hint_;
  QVariantAnimation clock_;
  double rest_ = 0;
};

}  // namespace tovra::settings::illustration
