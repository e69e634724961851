/*
 * Pure functions that map a tile's focus, dim flag and visual state to colours, durations and
 * curves from the Design. They also place the icon slot, icon, label, badge and pill inside the
 * fixed 250 × 28 tile. The icon slot sits at the icon side, and the icon, badge and label
 * positions are all derived from it.
 */
#include "tovra/rows/look.h"

#include <algorithm>

#include "tovra/rows/tile.h"

namespace tovra::rows {

namespace {
// The default Argb serves as the transparent colour.
constexpr theme::Argb transparent{};
}

Transition row_background(bool is_focused, VisualState state, const theme::Design& design) {
  const auto& p = design.palette;
  const auto& m = design.motion;
  switch (state) {
    case VisualState::Rest:
      // Rest takes hover_off's duration, so going back to rest animates over it.
      return {is_focused ? p.focused : transparent, m.hover_off};
    case VisualState::Hover:
      return {is_focused ? p.focused_hover : p.hover, m.hover_on};
    case VisualState::Pressed:
      return {is_focused ? p.focused_hover : p.pressed, m.pressed};
  }
  // A state outside the enum falls back to the rest look of an unfocused tile.
  return {transparent, m.hover_off};
}

Transition plain_background(VisualState state, const theme::Design& design) {
  return row_background(false, state, design);
}

Curve tile_curve(const theme::Motion& motion) { return motion.reduced ? Curve::Linear : Curve::EaseOutCubic; }

Curve marker_curve(const theme::Motion& motion) { return motion.reduced ? Curve::Linear : Curve::EaseInOutCubic; }

theme::Argb label_color(const Look& look, const theme::Design& design) {
  return look.dimmed ? design.palette.secondary_label : design.palette.label;
}

double icon_opacity(const Look& look) { return look.dimmed ? dimmed_opacity : 1.0; }

theme::Argb ring_color(const Look& look, const theme::Design& design) {
  return look.is_focused ? design.palette.accent : transparent;
}

Insets pill_insets(const std::optional<PanelGeometry>& geometry) {
  const PanelGeometry g = geometry.value_or(PanelGeometry{tile_width, Side::Right});
  // A panel showing 100 points gives a far inset of 250 + 2 − 100 = 152, which keeps the pill
  // inside the visible part. At the full 250 the inset is 2.
  const double far = std::max(tile_width + pill_inset - g.visible_width, pill_inset);
  if (g.icon_side == Side::Right) return {far, pill_inset, pill_inset, pill_inset};
  return {pill_inset, pill_inset, far, pill_inset};
}

Box icon_slot_box(Side icon_side) {
  // On the right the slot is at x = 250 − 28 = 222.
  return {icon_side == Side::Right ? tile_width - icon_slot : 0, 0, icon_slot, tile_height};
}

Box icon_box(Side icon_side) {
  const Box slot = icon_slot_box(icon_side);
  // The icon is inset (28 − 24) / 2 = 2 in its slot. On the right that gives (224, 2, 24, 24).
  return {slot.x + (icon_slot - icon_size) / 2, (tile_height - icon_size) / 2, icon_size, icon_size};
}

Box label_box(Side icon_side) {
  // The label width is 250 − 28 − 6 − 8 = 208 on either side.
  const double width = tile_width - icon_slot - label_gap_icon - label_gap_edge;
  if (icon_side == Side::Right) return {label_gap_edge, 0, width, tile_height};
  return {icon_slot + label_gap_icon, 0, width, tile_height};
}

Box badge_box(Side icon_side, double badge_width, double badge_height) {
  const Box icon = icon_box(icon_side);
  const Box slot = icon_slot_box(icon_side);
  const double top = icon.y - 2;
  // The outer position is one point past the icon's outer edge. On the right that is 224 + 24 + 1
  // − width, and on the left it is 2 − 1 = 1.
  const double outer = icon_side == Side::Right ? icon.x + icon.width + 1 - badge_width : icon.x - 1;
  // The max keeps the clamp's upper bound at least slot.x when the badge is wider than the slot.
  // On the right, a 20-wide badge gives outer 229, inside [222, 230], so it stays at 229.
  const double x = std::clamp(outer, slot.x, std::max(slot.x, slot.x + slot.width - badge_width));
  return {x, top, badge_width, badge_height};
}

double counter_width(double text_width) {
  // The result is held between 14 and 28. A 3-point text gives 14, and a 25-point text gives 28.
  return std::clamp(text_width + 2 * badge_padding, badge_height, icon_slot);
}

}  // namespace tovra::rows
