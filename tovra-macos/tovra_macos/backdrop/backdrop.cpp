/*
 * Builds a blur view behind a window's content view. It uses the glass class when that class
 * exists and a visual-effect view otherwise. The two public entry points only map a side or the
 * all-rounded case onto an Edge for install. install does all the checks and view work, and only
 * on the main thread.
 */
#include "tovra_macos/backdrop/backdrop.h"

namespace tovra_macos::backdrop {

namespace {
constexpr double blending_behind_window = 0;
constexpr double state_active = 1;
constexpr double material_sidebar = 7;
constexpr double glass_style_regular = 0;
constexpr double width_and_height_sizable = 18;
constexpr std::int64_t ordered_below = -1;
}  // namespace

bool install_backdrop(NativeView handle, Side side, double radius) {
  return install(handle, side == Side::Left ? Edge::Left : Edge::Right, radius);
}

bool install_rounded_backdrop(NativeView handle, double radius) { return install(handle, Edge::Round, radius); }

bool install(NativeView handle, Edge edge, double radius) {
  if (handle.kind != NativeView::Kind::AppKit || !system::is_main_thread()) return false;
  auto window = system::ns_view_window(handle.view);
  if (!window) return false;
  auto content = system::ns_window_content_view(*window);
  if (!content) return false;
  auto superview = system::ns_view_superview(*content);
  if (!superview) return false;
  auto frame = system::ns_view_frame(*content);
  if (edge == Edge::Left) {
    // For the left edge, the frame grows leftwards by radius. For example, x 0 and width 300 with
    // radius 12 give x -12 and width 312, which pushes the left rounded corners outside the
    // window.
    frame.x -= radius;
    frame.width += radius;
  } else if (edge == Edge::Right) {
    // For the right edge, only the width grows, so the extra radius hangs past the right side.
    // Round keeps the content frame as it is.
    frame.width += radius;
  }
  std::optional<system::ViewId> view;
  if (system::objc_class_exists("NSGlassEffectView")) {
    view = system::ns_view_create("NSGlassEffectView", frame);
    if (!view) return false;
    system::ns_view_send(*view, "setStyle:", glass_style_regular);
    system::ns_view_send(*view, "setCornerRadius:", radius);
  } else {
    view = system::ns_view_create("NSVisualEffectView", frame);
    if (!view) return false;
    system::ns_view_send(*view, "setBlendingMode:", blending_behind_window);
    system::ns_view_send(*view, "setState:", state_active);
    system::ns_view_send(*view, "setMaterial:", material_sidebar);
    system::ns_view_send(*view, "setWantsLayer:", 1);
    system::ns_view_send(*view, "layer.setCornerRadius:", radius);
    system::ns_view_send(*view, "layer.setMasksToBounds:", 1);
  }
  system::ns_view_send(*view, "setAutoresizingMask:", width_and_height_sizable);
  // The view is placed below the content view within the same superview, so the content draws on
  // top of the material.
  system::ns_view_add_subview_positioned(*superview, *view, ordered_below, *content);
  return true;
}

}  // namespace tovra_macos::backdrop
