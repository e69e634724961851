/*
 * Computes the panel's rectangles and pointer hit tests from a screen's visible frame. Every
 * rectangle comes from panel_rect, which clamps the height through panel_height and centres it
 * vertically at the left or right edge. The two hit tests build the open or the tucked rectangle
 * and compare the pointer against it with a one-point slack on each side.
 */
#include "tovra/panel/geometry.h"

#include <algorithm>

namespace tovra::panel {

Side icon_side(Layout layout) {
  // Side and PanelReveal are different enum types, so they are compared by their underlying
  // values, and the result depends on the order in which each enum declares its values.
  return static_cast<unsigned char>(layout.side) == static_cast<unsigned char>(layout.reveal) ? Side::Left
                                                                                               : Side::Right;
}

bool content_aligned_left(Layout layout) { return icon_side(layout) == Side::Left; }

double panel_height(double content_height, const Frame& visible) {
  // Example: content 400 on a visible height of 300 gives min 284 (300 − 16), and max keeps 284;
  // on a visible height of 10, min gives −6 and max lifts it to 1.
  return std::max(std::min(content_height, visible.height - vertical_margin), 1.0);
}

Frame panel_rect(const Frame& visible, Side side, double width, double content_height) {
  const double height = panel_height(content_height, visible);
  const double top = visible.y + (visible.height - height) * 0.5;
  // On the right side the window's right edge meets the frame's right edge: visible x 0, width
  // 1440 and panel width 250 give left 1190.
  const double left = side == Side::Left ? visible.x : visible.x + visible.width - width;
  return Frame{left, top, width, height};
}

bool inside_open_panel(Point pointer, const Frame& visible, Side side, double content_height) {
  const Frame open = panel_rect(visible, side, open_width, content_height);
  return pointer.x >= open.x - pointer_slack && pointer.x <= open.x + open.width + pointer_slack &&
         pointer.y >= open.y - pointer_slack && pointer.y <= open.y + open.height + pointer_slack;
}

bool at_edge(Point pointer, const Frame& visible, Side side, double content_height) {
  const Frame strip = panel_rect(visible, side, tucked_width, content_height);
  // The horizontal test uses the visible frame's edge rather than the one-point strip, so only the
  // strip's vertical extent is taken from the panel rectangle.
  const bool at_side = side == Side::Left ? pointer.x <= visible.x + pointer_slack
                                          : pointer.x >= visible.x + visible.width - pointer_slack;
  return at_side && pointer.y >= strip.y - pointer_slack && pointer.y <= strip.y + strip.height + pointer_slack;
}

Frame initial_panel_rect(const Frame& visible, Side side) {
  return panel_rect(visible, side, closed_width, initial_content_height);
}

}  // namespace tovra::panel
