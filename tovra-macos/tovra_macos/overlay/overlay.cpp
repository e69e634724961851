/*
 * Operates on the program's own windows through the AppKit window behind a view handle. Every
 * operation first resolves that window. It reports false, doing nothing, when the handle is not an
 * AppKit view or the view has no window.
 */
#include "tovra_macos/overlay/overlay.h"

#include <optional>

namespace tovra_macos::overlay {

namespace {
std::optional<system::NsWindowId> window_of(NativeView handle) {
  if (handle.kind != NativeView::Kind::AppKit) return std::nullopt;
  return system::ns_view_window(handle.view);
}
}  // namespace

bool order_front(NativeView handle) {
  auto w = window_of(handle);
  if (!w) return false;
  system::ns_window_set_alpha_value(*w, 1);
  system::ns_window_order_front_regardless(*w);
  return true;
}

bool pass_pointer_through(NativeView handle) {
  auto w = window_of(handle);
  if (!w) return false;
  system::ns_window_set_ignores_mouse_events(*w, true);
  return true;
}

bool raise_to_pop_up_level(NativeView handle) {
  auto w = window_of(handle);
  if (!w) return false;
  system::ns_window_set_level(*w, pop_up_menu_level);
  return true;
}

bool fade_in(NativeView handle, tovra_core::runtime::Duration duration) {
  auto w = window_of(handle);
  if (!w) return false;
  // Alpha is set to 0 before ordering front so the window appears transparent. The animator then
  // raises alpha to 1 within one animation group lasting the given duration.
  system::ns_window_set_alpha_value(*w, 0);
  system::ns_window_order_front_regardless(*w);
  auto window = *w;
  system::ns_animation_context_run_group(duration, [window] { system::ns_window_animator_set_alpha_value(window, 1); });
  return true;
}

bool order_out(NativeView handle) {
  auto w = window_of(handle);
  if (!w) return false;
  system::ns_window_order_out(*w);
  return true;
}

bool set_alpha(NativeView handle, double alpha) {
  auto w = window_of(handle);
  if (!w) return false;
  system::ns_window_set_alpha_value(*w, alpha);
  return true;
}

}  // namespace tovra_macos::overlay
