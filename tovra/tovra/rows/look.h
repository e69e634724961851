#pragma once
// What a row tile shows and how its background, ring and opacity follow its visual
// state: pure values, computed from the theme's Design.
#include <optional>
#include <string>

#include "tovra/theme/design.h"
#include "tovra_core/desktop/app_entry.h"
#include "tovra_core/platform/geometry.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::rows {

using tovra_core::platform::Side;

// What the tile of a row needs.
struct Look {
  std::optional<std::string> badge;
  std::string label;
  tovra_core::desktop::IconBytes icon;  // the 48 × 48 PNG; null for none
  bool is_focused = false;
  bool dimmed = false;
};

// The visual state an interactive tile reports: 0 rest, 1 hover, 2 pressed.
enum class VisualState : unsigned char { Rest = 0, Hover = 1, Pressed = 2 };

// The timing curve of a tile animation (of the motion table).
using Curve = theme::Curve;

// A colour reached over a duration along a curve.
struct Transition {
  theme::Argb color;
  tovra_core::runtime::Duration duration{};
  friend bool operator==(const Transition&, const Transition&) = default;
};

// Tile geometry, in points.
inline constexpr double tile_height = 28;
inline constexpr double tile_width = 250;
inline constexpr double icon_slot = 28;
inline constexpr double icon_size = 24;
inline constexpr double label_gap_icon = 6;   // between the label and the icon slot
inline constexpr double label_gap_edge = 8;   // between the label and the far edge
inline constexpr double pill_inset = 2;
inline constexpr double pill_radius = 6;
inline constexpr double ring_width = 1.5;
inline constexpr double ring_radius = 6;
inline constexpr double dimmed_opacity = 0.45;
inline constexpr double label_size = 13;

// What a row reads of the panel: the width the panel window has now and the side of the
// row on which the icon stands.
struct PanelGeometry {
  double visible_width = tile_width;  // open
  Side icon_side = Side::Right;
  friend bool operator==(const PanelGeometry&, const PanelGeometry&) = default;
};

// The background of a row tile by state: transparent / hover / pressed, or focused /
// focused_hover for the focused window; over hover_off, hover_on and pressed.
Transition row_background(bool is_focused, VisualState state, const theme::Design& design);

// The background of the header and marker tiles (never focused).
Transition plain_background(VisualState state, const theme::Design& design);

// Every tile animation's curve: ease-out cubic, linear with reduced motion.
Curve tile_curve(const theme::Motion& motion);
// The Space marker's curve: ease-in-out cubic, linear with reduced motion.
Curve marker_curve(const theme::Motion& motion);

// The label's colour: secondary_label when dimmed, else label.
theme::Argb label_color(const Look& look, const theme::Design& design);

// The icon tile's opacity: 0.45 dimmed, else 1.
double icon_opacity(const Look& look);

// The ring around the icon: accent when focused, else transparent.
theme::Argb ring_color(const Look& look, const theme::Design& design);

// The pill behind a tile of the given width: 2 points from the top, the bottom and the
// icon-side edge; on the far side the larger of (252 − visible width) and 2. Without a
// geometry: a visible width of 250 and the icon on the right.
struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};
Insets pill_insets(const std::optional<PanelGeometry>& geometry);

// Rectangles inside a 250 × 28 tile, as (x, y, width, height).
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};
// The 28-point icon slot at the icon side.
Box icon_slot_box(Side icon_side);
// The 24 × 24 icon centred in its slot.
Box icon_box(Side icon_side);
// The label between the gaps.
Box label_box(Side icon_side);
// The badge of the given width (14 high), 2 points above the icon's top edge and 1
// point beyond its outer side edge, moved inwards as far as needed to stay inside the
// icon slot, so that a closed panel, which shows only the slot, shows it whole.
Box badge_box(Side icon_side, double badge_width, double badge_height);
// A counter's width for its text's width: the text plus the padding on both sides, at
// least as wide as the badge is high, and at most as wide as the icon slot.
double counter_width(double text_width);

}  // namespace tovra::rows
