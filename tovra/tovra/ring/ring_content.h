#pragma once
// The view of the ring overlay window: during a ring hold, the ring painted for the
// hold's zones and the direction the pointer has moved in; outside one, nothing.
#include <QWidget>
#include <optional>

#include "tovra/model.h"
#include "tovra/ring/ring_painter.h"
#include "tovra_core/runtime/subscription.h"

namespace tovra::ring {

// The painter for the grab now: absent outside a ring hold. The selection is the
// direction of the pointer's movement since the hold started, kept only when that
// direction holds a zone.
std::optional<RingPainter> ring_painter_of(const tovra_core::grab::Grab& grab, const theme::Argb& accent,
                                           const theme::Argb& on_accent);

class RingContent final : public QWidget {
 public:
  // Fills `parent` (the ring window) and follows the Grab and the Appearance.
  RingContent(Model model, QWidget* parent);

  // Reads the grab and the theme again; repaints only when the painter changed.
  void rebuild();
  const std::optional<RingPainter>& painter() const { return painter_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Model model_;
  std::optional<RingPainter> painter_;
  std::vector<tovra_core::runtime::Subscription> subscriptions_;
};

}  // namespace tovra::ring
