/*
 * Animates a top-level window's geometry with Qt property animations, keeping at most one per
 * window, found by its object name. `glide` stops any running glide first. It sets the geometry at
 * once when the duration rounds to no time, and otherwise starts a child animation that deletes
 * itself when it stops. `motion_of` reads the reduced-motion preference only when both the app and
 * the appearance handle exist. `easing` maps theme curves to Qt curves.
 */
#include "tovra/motion/glide.h"

#include <chrono>

namespace tovra::motion {

namespace {

constexpr const char* glide_name = "tovra_glide";

// A plain function is needed because `setCustomType` takes a function pointer, not a capturing
// callable.
qreal ease_in_out(qreal x) { return theme::ease_in_out(x); }

}  // namespace

theme::Motion motion_of(const Model& model) {
  bool reduced = false;
  if (model.app && model.appearance) {
    reduced = model.app->read(model.appearance, [](const tovra_core::appearance::Appearance& a) { return a.reduces_motion; });
  }
  return theme::Motion::of(reduced);
}

QEasingCurve easing(theme::Curve curve) {
  switch (curve) {
    case theme::Curve::Linear:
      return QEasingCurve(QEasingCurve::Linear);
    case theme::Curve::EaseOutCubic:
      return QEasingCurve(QEasingCurve::OutCubic);
    case theme::Curve::EaseInOutCubic:
      return QEasingCurve(QEasingCurve::InOutCubic);
    case theme::Curve::EaseInOut: {
      QEasingCurve custom;
      custom.setCustomType(&ease_in_out);
      return custom;
    }
  }
  // This is reached only for a value outside the listed enumerators.
  return QEasingCurve(QEasingCurve::Linear);
}

QPropertyAnimation* glide_of(QWidget* window) {
  if (!window) return nullptr;
  auto* running = window->findChild<QPropertyAnimation*>(glide_name, Qt::FindDirectChildrenOnly);
  // A glide that has already stopped deletes itself, so only a running one is returned.
  return running && running->state() == QAbstractAnimation::Running ? running : nullptr;
}

void stop_glide(QWidget* window) {
  if (!window) return;
  // Deleted now rather than later, so that a glide started next is the only one.
  for (auto* running : window->findChildren<QPropertyAnimation*>(glide_name, Qt::FindDirectChildrenOnly)) {
    running->stop();
    delete running;
  }
}

QPropertyAnimation* glide(QWidget* window, const QRect& to, tovra_core::runtime::Duration duration, theme::Curve curve) {
  stop_glide(window);
  // The duration is rounded up: 0.4 ms becomes 1 ms and still animates. Only durations of zero or
  // less jump straight to `to`.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
  if (ms <= 0) {
    window->setGeometry(to);
    return nullptr;
  }
  // Parenting to the window lets `findChild` locate the animation and destroys it along with the
  // window.
  auto* animation = new QPropertyAnimation(window, "geometry", window);
  animation->setObjectName(glide_name);
  animation->setEasingCurve(easing(curve));
  animation->setDuration(static_cast<int>(ms));
  animation->setStartValue(window->geometry());
  animation->setEndValue(to);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return animation;
}

}  // namespace tovra::motion
