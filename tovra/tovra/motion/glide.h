#pragma once
// The Qt side of the motion table: its curves as Qt easing curves, and the one way the
// program's windows glide. A window has at most one glide: a new glide, a placement at
// once or a stop ends the running one.
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QRect>
#include <QWidget>

#include "tovra/model.h"
#include "tovra/theme/motion.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::motion {

// The motion table for the Appearance entity's reduce-motion flag (the normal table
// without an Appearance).
theme::Motion motion_of(const Model& model);

// The Qt easing curve of a motion curve; the ease-in-out is theme::ease_in_out itself.
QEasingCurve easing(theme::Curve curve);

// Moves the top-level window to `to` over `duration` (rounded up to whole milliseconds)
// along `curve`, ending a glide it is in. A zero duration places it at once and gives
// null; otherwise the running glide, which belongs to the window and deletes itself
// when it ends or is stopped.
QPropertyAnimation* glide(QWidget* window, const QRect& to, tovra_core::runtime::Duration duration, theme::Curve curve);

// Stops the window's glide where it is; nothing when there is none.
void stop_glide(QWidget* window);

// The window's running glide, or null.
QPropertyAnimation* glide_of(QWidget* window);

}  // namespace tovra::motion
