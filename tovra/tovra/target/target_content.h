#pragma once
// The view of the target overlay window: during a ring hold with a target, a
// translucent rounded rectangle in the accent colour filling the window, which
// `follow_hold` lays over the target frame; otherwise nothing. Without a compositor the
// window cannot be translucent, so there its shape is cut to the border alone.
#include <QWidget>

#include "tovra/model.h"
#include "tovra/theme/color.h"
#include "tovra_core/runtime/subscription.h"

namespace tovra::target {

// The fill's alpha, the border's width and the corner radius.
inline constexpr std::uint8_t fill_alpha = 48;
inline constexpr double border_width = 2;
inline constexpr double corner_radius = 10;

class TargetContent final : public QWidget {
 public:
  // Fills `parent` (the target window) and follows the Grab and the Appearance.
  TargetContent(Model model, QWidget* parent);

  // Reads the grab and the theme again.
  void rebuild();
  // The accent it draws with, or absent when it draws nothing.
  const std::optional<theme::Argb>& accent() const { return accent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Follows the window's size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  Model model_;
  std::optional<theme::Argb> accent_;
  std::vector<tovra_core::runtime::Subscription> subscriptions_;
};

}  // namespace tovra::target
