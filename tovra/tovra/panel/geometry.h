#pragma once
// Where a panel window sits and how wide it is: pure calculations over a screen's
// visible frame. All values are points in the global top-left space.
#include "tovra/rows/look.h"
#include "tovra_core/platform/geometry.h"
#include "tovra_core/settings/choices.h"

namespace tovra::panel {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;
using tovra_core::platform::Side;

// Widths of the panel's shapes.
inline constexpr double open_width = 250;
inline constexpr double closed_width = 28;
inline constexpr double tucked_width = 1;
// The panel keeps this much of the visible height free (half above, half below).
inline constexpr double vertical_margin = 16;
// The height the window host opens a panel window with, before its content is measured.
inline constexpr double initial_content_height = 400;
// How far outside the panel rectangle the pointer still counts as on it.
inline constexpr double pointer_slack = 1;

// How the panel opens: `Unfold` keeps the icons at the screen edge and lets the titles
// appear as it widens; `Slide` pushes the content out of the edge, icons first.
using tovra_core::settings::PanelReveal;

struct Layout {
  Side side = Side::Right;
  PanelReveal reveal = PanelReveal::Unfold;
  friend bool operator==(const Layout&, const Layout&) = default;
};

// The width the panel window has now and the side of each row on which the icon stands
// (the rows read it).
using rows::PanelGeometry;
static_assert(open_width == rows::tile_width, "the open panel is as wide as a row");

// `Left` when side and reveal have equal values (Left with Unfold, Right with Slide),
// `Right` otherwise.
Side icon_side(Layout layout);

// True when the 250-point content aligns to the window's left edge (side and reveal
// equal), false when it aligns to the right edge.
bool content_aligned_left(Layout layout);

// The panel height for a content height: clamped to 1 … visible height − 16 (the upper
// bound first, so a screen lower than 17 points still gets 1).
double panel_height(double content_height, const Frame& visible);

// The panel rectangle of width `width`, centred vertically in the visible frame, at its
// left or right edge.
Frame panel_rect(const Frame& visible, Side side, double width, double content_height);

// True when the point lies on the open (250-point) panel rectangle widened by one point
// on every side, ends included: the test of the open panel's pointer watch and of the
// pointer leaving the window.
bool inside_open_panel(Point pointer, const Frame& visible, Side side, double content_height);

// True when a tucked panel should open: the pointer is within one point of the screen
// edge on the panel's side and within the panel's vertical extent widened by one point.
bool at_edge(Point pointer, const Frame& visible, Side side, double content_height);

// The window rectangle the window host opens a panel with: 28 wide, at the edge, for a
// content height of 400.
Frame initial_panel_rect(const Frame& visible, Side side);

}  // namespace tovra::panel
