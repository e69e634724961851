/*
 * Overlays requests both windows asynchronously, gives each its content widget and records it in
 * OverlayState. follow_hold runs on every Grab change and on each window's arrival, and shows,
 * moves or hides the windows from that state. A shared back-pointer, cleared by the destructor,
 * tells late callbacks that the owner is gone.
 */
#include "tovra/windows/overlays.h"

#include <QWindow>
#include <cmath>

#include "tovra/motion/glide.h"
#include "tovra/overlay/overlay.h"
#include "tovra/ring/ring_content.h"
#include "tovra/target/target_content.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra::windows {

using tovra_core::grab::Grab;
using tovra_core::grab::Kind;
using tovra_core::platform::Frame;
using tovra_core::platform::Point;

namespace {

// Each coordinate is rounded to the nearest integer, with halves away from zero: 10.5 gives 11.
QRect rect_of(const Frame& f) {
  return QRect(static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
               static_cast<int>(std::lround(f.width)), static_cast<int>(std::lround(f.height)));
}

// A window counts only while its pointer is live, it is not closed, and it has a native window.
bool usable(const QPointer<HostWindow>& window) { return window && !window->closed() && window->windowHandle(); }

}  // namespace

void follow_hold(OverlayState& state, const Model& model) {
  struct Ring {
    Point start;
    std::optional<Frame> target;
  };
  std::optional<Ring> ring;
  if (model.grab) {
    ring = model.app->read(model.grab, [](const Grab& g) -> std::optional<Ring> {
      if (!g.hold || g.hold->kind != Kind::Ring) return std::nullopt;
      return Ring{g.hold->start_pointer, g.hold->target()};
    });
  }
  const std::optional<Frame> target = ring ? ring->target : std::nullopt;

  if (usable(state.target_window)) {
    HostWindow* window = state.target_window;
    if (target) {
      // A target appearing again jumps straight to its frame; any running glide is stopped first
      // so it cannot overwrite the new geometry.
      if (!state.target_shown) {
        motion::stop_glide(window);
        window->setGeometry(rect_of(*target));
        overlay::order_front(window);
      } else if (target != state.last_target) {
        // Reached only when the frame differs from last_target, so repeated Grab updates with the
        // same frame do not restart the glide.
        const auto table = motion::motion_of(model);
        motion::glide(window, rect_of(*target), table.target_glide, table.glide);
      }
      state.target_shown = true;
      state.last_target = target;
    } else if (state.target_shown) {
      motion::stop_glide(window);
      overlay::order_out(window);
      state.target_shown = false;
    }
  }

  if (usable(state.ring_window)) {
    HostWindow* window = state.ring_window;
    if (ring) {
      if (!state.ring_shown) {
        // For example, a press at (500, 300) gives the 220-pixel square starting at (390, 190).
        window->setGeometry(rect_of({ring->start.x - ring_half, ring->start.y - ring_half, 2 * ring_half, 2 * ring_half}));
      }
      overlay::order_front(window);
      state.ring_shown = true;
    } else if (state.ring_shown) {
      overlay::order_out(window);
      state.ring_shown = false;
    }
  }
}

// self_ points back at this object for the request callbacks. When no windows can be opened, the
// object stays idle and observes nothing.
Overlays::Overlays(Model model) : model_(std::move(model)), self_(std::make_shared<Overlays*>(this)) {
  if (!can_open_windows()) return;
  const Model& m = model_;
  open_overlay(target_title, target_size, [m](HostWindow* w) { (new target::TargetContent(m, w))->show(); },
               &OverlayState::target_window);
  open_overlay(ring_title, ring_size, [m](HostWindow* w) { (new ring::RingContent(m, w))->show(); }, &OverlayState::ring_window);
  // Observation starts after both requests, so follow_hold may run before either window arrives;
  // usable then skips the missing windows.
  if (model_.grab) grab_changed_ = model_.app->observe(model_.grab, [this] { follow_hold(state_, model_); });
}

// Clears the shared back-pointer first, so any window that arrives afterwards is closed by its
// callback instead of reaching this object.
Overlays::~Overlays() {
  *self_ = nullptr;
  grab_changed_ = {};
  requests_.clear();
  if (state_.target_window) state_.target_window->close_now();
  if (state_.ring_window) state_.ring_window->close_now();
}

void Overlays::open_overlay(std::string title, QSize size, std::function<void(HostWindow*)> content,
                            QPointer<HostWindow> OverlayState::*slot) {
  std::weak_ptr<Overlays*> weak = self_;
  requests_.push_back(request_window(
      *model_.app, model_.own_windows, std::move(title), QPoint(0, 0), size, overlay_attributes,
      [weak, slot, content = std::move(content)](WindowResult result) {
        auto self = weak.lock();
        if (!self || !*self) {
          // The owner is gone, so a window delivered now is closed rather than left open with
          // nothing keeping it.
          if (auto* w = std::get_if<HostWindow*>(&result)) (*w)->close_now();
          return;
        }
        if (auto* error = std::get_if<std::string>(&result)) {
          tovra_core::diagnose("overlay window: " + *error);
          return;
        }
        Overlays& overlays = **self;
        HostWindow* window = std::get<HostWindow*>(result);
        window->set_close_requested([] {});
        if (window->windowHandle()) {
          // Kept out of the window manager's hands: a managed window sits in a frame of
          // the window manager's, which takes the clicks that the overlay lets through.
          window->windowHandle()->setFlag(Qt::X11BypassWindowManagerHint, true);
          overlay::pass_pointer_through(window);
          overlay::raise_to_pop_up_level(window);
        }
        content(window);
        // The window is stored before follow_hold runs, so a hold already in progress shows it at
        // once.
        overlays.state_.*slot = window;
        follow_hold(overlays.state_, overlays.model_);
      }));
}

}  // namespace tovra::windows
