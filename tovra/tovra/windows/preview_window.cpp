#include "tovra/windows/preview_window.h"

#include <QEasingCurve>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "tovra/backdrop/backdrop.h"
#include "tovra/overlay/overlay.h"
#include "tovra/preview/preview_content.h"
#include "tovra_core/previews/previews.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra::windows {

using tovra_core::previews::Previews;

namespace {

// The window system's ease-in-ease-out: a cubic Bézier through (0.42, 0) and (0.58, 1).
QEasingCurve ease_in_out() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

QRect rect_of(const tovra_core::platform::Frame& frame) {
  const int left = qRound(frame.x), top = qRound(frame.y);
  return QRect(QPoint(left, top), QPoint(qRound(frame.x + frame.width) - 1, qRound(frame.y + frame.height) - 1));
}

void stop_glide(PreviewWindow& preview) {
  if (preview.glide) preview.glide->stop();
}

}  // namespace

void open_preview(const Model& model, PreviewWindow& preview) {
  if (!model.previews || !can_open_windows()) return;
  preview.request = request_window(
      *model.app, preview_title, QPoint(0, 0), preview_initial_size, preview_attributes,
      [model, &preview](WindowResult result) {
        auto* const* made = std::get_if<HostWindow*>(&result);
        if (!made) {
          tovra_core::diagnose("preview window: " + std::get<std::string>(result));
          return;
        }
        HostWindow* window = *made;
        window->set_close_requested([] {});
        overlay::pass_pointer_through(window);
        // Unmanaged, like a tooltip: a window manager's frame around it would take the
        // pointer that the window itself lets through, and it needs no focus, desktop
        // or task bar handling of its own.
        if (QWindow* handle = window->windowHandle()) handle->setFlag(Qt::BypassWindowManagerHint, true);
        backdrop::install_rounded_backdrop(window, preview_backdrop_radius);
        (new preview::PreviewContent(model, window))->show();
        preview.window = window;
        follow_preview(model, preview);
      });
}

void follow_preview(const Model& model, PreviewWindow& preview) {
  HostWindow* window = preview.window;
  if (!window || window->closed()) return;
  std::optional<QRect> target;
  bool has_picture = false;
  model.app->read(model.previews, [&](const Previews& p) {
    if (!p.shown) return;
    target = rect_of(p.shown->window.frame);
    has_picture = p.picture_of(p.shown->window.id) != nullptr;
  });

  if (!target) {
    if (preview.placed) {
      stop_glide(preview);
      overlay::order_out(window);
      preview.placed.reset();
    }
    return;
  }
  if (!has_picture) return;
  if (preview.placed) {
    if (*target == *preview.placed) return;
    stop_glide(preview);
    auto* glide = new QPropertyAnimation(window, "geometry", window);
    glide->setEasingCurve(ease_in_out());
    glide->setDuration(preview_glide_ms);
    glide->setStartValue(window->geometry());
    glide->setEndValue(*target);
    preview.glide = glide;
    preview.placed = target;
    if (auto* content = preview::PreviewContent::of(window)) {
      content->set_gliding(true);
      // The animation deletes itself however it stops.
      QObject::connect(glide, &QObject::destroyed, content, [content] { content->set_gliding(false); });
    }
    glide->start(QAbstractAnimation::DeleteWhenStopped);
    return;
  }
  stop_glide(preview);
  window->setGeometry(*target);
  preview.placed = target;
  // The content draws the new picture in this turn; the window fades in once it has.
  QTimer::singleShot(0, window, [&preview, window, expected = *target] {
    // A closed window's host may be gone already.
    if (window->closed() || preview.window != window || preview.placed != expected) return;
    overlay::fade_in(window, std::chrono::milliseconds(preview_fade_ms));
    // Shown in front: the panels must stay above it.
    overlay::stack_below_pop_ups(window);
  });
}

void close_preview(PreviewWindow& preview) {
  preview.request = {};
  stop_glide(preview);
  if (preview.window) preview.window->close_now();
  preview.window = nullptr;
  preview.placed.reset();
}

}  // namespace tovra::windows
