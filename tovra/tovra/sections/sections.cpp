/*
 * Builds the panel's tiles that are not rows. One is the header tile, carrying the "more" glyph;
 * the others are marker tiles, one per Space. A marker's look depends on whether its Space is
 * showing. All of these tiles use plain backgrounds, which never take the focused colours.
 */
#include "tovra/sections/sections.h"

#include "tovra/words/translation.h"

namespace tovra::sections {

rows::Tile header(const theme::Design& design, rows::VisualState state, tovra_core::platform::Side icon_side) {
  rows::Tile tile;
  tile.icon_side = icon_side;
  tile.background = rows::plain_background(state, design);
  tile.curve = rows::tile_curve(design.motion);
  tile.icon.glyph = rows::Glyph{more_glyph, design.palette.text(400, design.palette.secondary_label, glyph_size)};
  // The family is set after the style is built, replacing whatever family the palette's text style
  // gave, so the glyph is drawn from the icon font.
  tile.icon.glyph->style.family = "FluentSystemIcons-Regular";
  return tile;
}

std::string marker_label(const tovra_core::platform::Space& space) {
  // "F" for full screen, as short in every language.
  if (space.fullscreen) return words::local("tovra::sections", "F");
  // The zero-based index is shown counted from 1, so index 0 reads "1".
  if (space.index) return std::to_string(*space.index + 1);
  // A Space that is neither full screen nor indexed gets a middle dot.
  return "\u00B7";
}

rows::MarkerLook marker(const std::string& label, bool showing, const theme::Design& design) {
  rows::MarkerLook look;
  look.label = label;
  const auto& p = design.palette;
  // A showing desktop's marker is filled, with no border. Otherwise, it is only outlined, with
  // transparent fill.
  if (showing) {
    look.fill = p.accent;
    look.border = theme::Argb{};
    look.text_color = p.on_accent;
  } else {
    look.fill = theme::Argb{};
    look.border = p.secondary_label;
    look.text_color = p.secondary_label;
  }
  // The fill, border and text colour change over the highlight duration.
  look.duration = design.motion.highlight;
  look.curve = rows::marker_curve(design.motion);
  return look;
}

rows::Tile marker_tile(const rows::MarkerLook& look, const theme::Design& design, rows::VisualState state,
                       tovra_core::platform::Side icon_side) {
  rows::Tile tile;
  tile.icon_side = icon_side;
  // Marker tiles have no label, so only the marker fills the icon slot.
  tile.background = rows::plain_background(state, design);
  tile.curve = rows::tile_curve(design.motion);
  tile.icon.marker = look;
  return tile;
}

}  // namespace tovra::sections
