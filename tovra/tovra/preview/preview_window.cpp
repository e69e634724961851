#include "tovra/preview/preview_window.h"

#include <QTimer>
#include <QWindow>

#include "tovra/backdrop/backdrop.h"
#include "tovra/motion/glide.h"
#include "tovra/overlay/overlay.h"
#include "tovra/preview/preview_content.h"
#include "tovra_core/previews/previews.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra::windows {

using tovra_core::previews::Previews;

namespace {

QRect rect_of(const tovra_core::platform::Frame& frame) {
  const int left = qRound(frame.x), top = qRound(frame.y);
  return QRect(QPoint(left, top), QPoint(qRound(frame.x + frame.width) - 1, qRound(frame.y + frame.height) - 1));
}

}  // namespace

void open_preview(const Model& model, PreviewWindow& preview) {
  if (!model.previews || !can_open_windows()) return;
  preview.request = request_window(
      *model.app, model.own_windows, preview_title, QPoint(0, 0), preview_initial_size, preview_attributes,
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

  // A preview shows the window the pointer rests on or nothing: a shown window without
  // a picture (minimized, on another desktop, not captured yet) hides the window rather
  // than leave another window's picture up. Its picture's arrival shows it.
  if (!target || !has_picture) {
    if (preview.placed) {
      motion::stop_glide(window);
      overlay::order_out(window);
      preview.placed.reset();
    }
    return;
  }
  if (preview.placed) {
    if (*target == *preview.placed) return;
    const auto table = motion::motion_of(model);
    preview.glide = motion::glide(window, *target, table.preview_glide, table.glide);
    preview.placed = target;
    auto* content = preview::PreviewContent::of(window);
    if (content && preview.glide) {
      content->set_gliding(true);
      // The animation deletes itself however it stops.
      QObject::connect(preview.glide, &QObject::destroyed, content, [content] { content->set_gliding(false); });
    }
    return;
  }
  motion::stop_glide(window);
  window->setGeometry(*target);
  preview.placed = target;
  // The content draws the new picture in this turn; the window fades in once it has.
  QTimer::singleShot(0, window, [&preview, window, expected = *target, fade = motion::motion_of(model).preview_fade] {
    // A closed window's host may be gone already.
    if (window->closed() || preview.window != window || preview.placed != expected) return;
    overlay::fade_in(window, fade);
    // Shown in front: the panels must stay above it.
    overlay::stack_below_pop_ups(window);
  });
}

void close_preview(PreviewWindow& preview) {
  preview.request = {};
  motion::stop_glide(preview.window);
  if (preview.window) preview.window->close_now();
  preview.window = nullptr;
  preview.placed.reset();
}

}  // namespace tovra::windows
