/*
 * Carries out the overlay operations with Qt calls plus the X11 helpers, after usable() has
 * accepted the window. order_front, fade_in and order_out first stop a running fade, so its next
 * frame cannot overwrite the opacity they set. Two widget properties carry state between calls:
 * one marks a hide done by set_alpha, and the other marks the pop-up level that
 * stack_below_pop_ups looks for.
 */
#include "tovra/overlay/overlay.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QWindow>
#include <algorithm>
#include <vector>
#include <chrono>

#include "tovra/x11/window_hints.h"

namespace tovra::overlay {

namespace {

// The property that marks a window hidden by set_alpha(0) without a compositor, so that
// a later set_alpha brings it back.
constexpr const char* hidden_by_alpha = "tovra_hidden_by_alpha";
constexpr const char* fade_animation = "tovra_fade";
// The property that marks a window raised to the pop-up level.
constexpr const char* pop_up_level = "tovra_pop_up_level";

// Null widgets, child widgets and windows carrying the closed mark are all refused.
bool usable(QWidget* window) { return window && window->isWindow() && !window->property(closed_property).toBool(); }

void stop_fade(QWidget* window) {
  // Only a direct child with the fade name is found. Because every fade start stops the previous
  // fade first, at most one such child exists per window.
  if (auto* running = window->findChild<QPropertyAnimation*>(fade_animation, Qt::FindDirectChildrenOnly)) {
    running->stop();
    running->deleteLater();
  }
}

void show_without_activating(QWidget* window) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, true);
  // Any show through this path clears the mark, so a later set_alpha(0.5) will not show the window
  // a second time.
  window->setProperty(hidden_by_alpha, false);
  if (!window->isVisible()) window->show();
  window->raise();
  x11::raise(x11::own_windows_of(window), window->windowHandle());
}

}  // namespace

bool order_front(QWidget* window) {
  if (!usable(window)) return false;
  stop_fade(window);
  // Resets the opacity before showing, so a window left mid-fade or at alpha 0 appears fully
  // opaque.
  window->setWindowOpacity(1.0);
  show_without_activating(window);
  return true;
}

bool pass_pointer_through(QWidget* window) {
  if (!usable(window)) return false;
  window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  // Once a native window exists, the flag goes on it directly, since setWindowFlag on a shown
  // widget hides it.
  if (QWindow* handle = window->windowHandle()) {
    handle->setFlag(Qt::WindowTransparentForInput, true);
  } else {
    window->setWindowFlag(Qt::WindowTransparentForInput, true);
  }
  return true;
}

bool raise_to_pop_up_level(QWidget* window) {
  if (!usable(window)) return false;
  if (QWindow* handle = window->windowHandle()) {
    handle->setFlag(Qt::WindowStaysOnTopHint, true);
  } else {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  // stack_below_pop_ups only counts visible, usable windows that carry this mark.
  window->setProperty(pop_up_level, true);
  window->raise();
  x11::raise(x11::own_windows_of(window), window->windowHandle());
  return true;
}

bool stack_below_pop_ups(QWidget* window) {
  if (!usable(window)) return false;
  std::vector<QWindow*> pop_ups;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !usable(other) || !other->isVisible() || !other->property(pop_up_level).toBool()) continue;
    if (other->windowHandle()) pop_ups.push_back(other->windowHandle());
  }
  if (!x11::stack_below(x11::own_windows_of(window), window->windowHandle(), pop_ups)) window->raise();
  return true;
}

bool fade_in(QWidget* window, tovra_core::runtime::Duration duration) {
  if (!usable(window)) return false;
  stop_fade(window);
  window->setWindowOpacity(0.0);
  show_without_activating(window);
  // The duration is truncated to whole milliseconds, so 0.4 ms counts as zero and the window
  // becomes opaque at once.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  if (ms <= 0) {
    window->setWindowOpacity(1.0);
    return true;
  }
  // The animation is parented to the window and named for stop_fade. It deletes itself when it
  // finishes or is stopped.
  auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
  animation->setObjectName(fade_animation);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(static_cast<int>(ms));
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return true;
}

bool order_out(QWidget* window) {
  if (!usable(window)) return false;
  stop_fade(window);
  window->hide();
  return true;
}

bool set_alpha(QWidget* window, double alpha) {
  if (!usable(window)) return false;
  alpha = std::clamp(alpha, 0.0, 1.0);
  window->setWindowOpacity(alpha);
  // Only X11 without a compositor gets alpha emulated by hiding and showing; everywhere else the
  // opacity alone is set.
  if (x11::available() && !x11::compositing(x11::own_windows_of(window))) {
    // For example, set_alpha(0) hides a visible window and marks it, and set_alpha(0.5) shows it
    // again. A window hidden by order_out carries no mark and stays hidden.
    if (alpha <= 0.0 && window->isVisible()) {
      window->hide();
      window->setProperty(hidden_by_alpha, true);
    } else if (alpha > 0.0 && window->property(hidden_by_alpha).toBool()) {
      show_without_activating(window);
    }
  }
  return true;
}

}  // namespace tovra::overlay
