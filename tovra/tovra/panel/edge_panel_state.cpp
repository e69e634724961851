/*
 * Runs the reveal of one screen's edge panel: open, closed, or tucked away at alpha 0 while the
 * screen is full screen. Pointer enter and leave, an open-panel poll that counts misses, and an
 * edge poll started after a tucked panel hides all drive it. Both polls share poll_timer_ and
 * reschedule themselves tick by tick, so only one runs at a time. Each step rechecks through
 * window_and_screen that a window is set and a screen is known.
 */
#include "tovra/panel/edge_panel_state.h"

#include <cmath>

namespace tovra::panel {

using tovra_core::platform::Screen;

EdgePanelState::EdgePanelState(tovra_core::runtime::App& app, std::uint32_t display_id, Layout layout,
                               bool tucked, PanelServices services)
    : app_(app), services_(std::move(services)), display_id_(display_id), layout_(layout), tucked_(tucked) {}

EdgePanelState::~EdgePanelState() {
  // Dropping the handles cancels the pending timers, whose callbacks capture this.
  poll_timer_.reset();
  hide_timer_.reset();
}

std::optional<EdgePanelState::Target> EdgePanelState::window_and_screen() const {
  if (!window_) return std::nullopt;
  auto screen = services_.screen ? services_.screen() : std::nullopt;
  if (!screen) return std::nullopt;
  return Target{window_, *screen};
}

double EdgePanelState::wanted_width() const {
  // Without the permission the panel stays at open width, the width of the permission prompt.
  if (!services_.accessibility_granted() || open_) return open_width;
  return tucked_ ? tucked_width : closed_width;
}

void EdgePanelState::set_frame(const Target& target, double width, Duration animation) {
  // The visible frame is remembered so that configure can tell when the screen's usable area has
  // moved.
  last_visible_ = target.screen.visible_frame;
  const Frame rect = panel_rect(target.screen.visible_frame, layout_.side, width, content_height_);
  // A zero duration (reduced motion) moves the window at once.
  target.window->set_frame(rect, animation > Duration::zero() ? std::optional<Duration>(animation) : std::nullopt);
}

void EdgePanelState::slide_out() {
  auto target = window_and_screen();
  if (!target || open_) return;
  hide_timer_.reset();
  open_ = true;
  miss_count_ = 0;
  services_.rebuild();
  // A tucked panel sits at alpha 0, so it is made opaque before it slides out.
  if (tucked_) target->window->set_alpha(1);
  set_frame(*target, open_width, services_.motion().slide_out);
  look_for_pointer();
}

void EdgePanelState::slide_in() {
  auto target = window_and_screen();
  if (!target) return;
  services_.dismiss_preview();
  open_ = false;
  poll_timer_.reset();
  services_.rebuild();
  // Without the permission, only the content is rebuilt and the window keeps its open width.
  if (!services_.accessibility_granted()) return;
  const Duration duration = services_.motion().slide_in;
  set_frame(*target, tucked_ ? tucked_width : closed_width, duration);
  if (tucked_) hide_after(duration);
}

void EdgePanelState::tuck() {
  auto target = window_and_screen();
  if (!target || open_ || !services_.accessibility_granted()) return;
  const Duration duration = services_.motion().slide_in;
  set_frame(*target, tucked_width, duration);
  hide_after(duration);
}

void EdgePanelState::hide_after(Duration duration) {
  // Replacing hide_timer_ drops any earlier pending hide. When the timer fires, the panel hides
  // only if it is still closed and tucked.
  hide_timer_ = app_.start_timer(duration, [this] {
    hide_timer_.reset();
    if (open_ || !tucked_) return;
    auto target = window_and_screen();
    if (!target) return;
    target->window->set_alpha(0);
    watch_edge();
  });
}

void EdgePanelState::watch_edge() {
  poll_timer_ = app_.start_timer(poll_interval, [this] {
    // Dropping the slot here would cancel the running timer's successor; clear it first.
    poll_timer_.reset();
    if (open_ || !tucked_) return;
    auto target = window_and_screen();
    if (!target) return;
    const auto pointer = services_.pointer();
    // If the pointer is away from the edge, the next tick is scheduled. Reaching the edge opens
    // the panel, whose pointer poll takes over poll_timer_.
    if (pointer && at_edge(*pointer, target->screen.visible_frame, layout_.side, content_height_)) {
      slide_out();
    } else {
      watch_edge();
    }
  });
}

void EdgePanelState::look_for_pointer() {
  poll_timer_ = app_.start_timer(poll_interval, [this] {
    poll_timer_.reset();
    if (!open_) return;
    auto target = window_and_screen();
    if (!target) return;
    const auto pointer = services_.pointer();
    // An open menu keeps the panel open even with the pointer outside.
    const bool held = services_.menu_showing && services_.menu_showing();
    if (held ||
        (pointer && inside_open_panel(*pointer, target->screen.visible_frame, layout_.side, content_height_))) {
      miss_count_ = 0;
    } else {
      ++miss_count_;
    }
    // If misses_to_close were 3, three consecutive ticks outside would close the panel, and one
    // tick inside in between resets the count.
    if (miss_count_ >= misses_to_close) {
      slide_in();
    } else {
      look_for_pointer();
    }
  });
}

void EdgePanelState::pointer_entered() { slide_out(); }

void EdgePanelState::pointer_left() {
  if (!open_ || (services_.menu_showing && services_.menu_showing())) return;
  auto target = window_and_screen();
  if (!target) return;
  const auto pointer = services_.pointer();
  // With the pointer position unknown, leaving is ignored and the poll's misses close the panel
  // instead.
  if (!pointer) return;
  if (!inside_open_panel(*pointer, target->screen.visible_frame, layout_.side, content_height_)) slide_in();
}

void EdgePanelState::content_height_reported(double height) {
  // Changes under half a pixel are ignored, so a report of 300.2 after 300 does not move the
  // window.
  if (std::abs(content_height_ - height) < 0.5) return;
  content_height_ = height;
  auto target = window_and_screen();
  if (!target) return;
  set_frame(*target, wanted_width(), Duration::zero());
}

void EdgePanelState::dependencies_changed() {
  // Only the first call acts: a panel that starts tucked gets tucked then.
  if (started_) return;
  started_ = true;
  if (tucked_ && window_and_screen()) tuck();
}

void EdgePanelState::configure(Layout layout, bool tucked) {
  const bool side_changed = layout.side != layout_.side;
  layout_ = layout;
  if (tucked != tucked_) {
    tucked_ = tucked;
    auto target = window_and_screen();
    if (!target) return;
    if (tucked) {
      tuck();
      return;
    }
    // Becoming untucked: the edge watch and the hide timer of the tucked panel end;
    // an open panel keeps its pointer watch.
    auto hide = std::move(hide_timer_);
    hide_timer_.reset();
    hide.reset();
    // An open panel's poll_timer_ holds its pointer watch, which keeps running.
    if (!open_) poll_timer_.reset();
    target->window->set_alpha(1);
    if (!open_ && services_.accessibility_granted()) set_frame(*target, closed_width, services_.motion().slide_in);
    return;
  }
  // The screen's usable frame moved (a dock appeared, the resolution changed): follow it
  // at once in the current shape.
  auto target = window_and_screen();
  // last_visible_ stays empty until a frame has been set, so nothing is placed before the first
  // move. A side change alone also replaces the frame.
  if (target && last_visible_ && (*last_visible_ != target->screen.visible_frame || side_changed)) {
    set_frame(*target, wanted_width(), Duration::zero());
  }
}

}  // namespace tovra::panel
