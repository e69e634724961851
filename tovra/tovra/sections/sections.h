#pragma once
// The panel's header tile and its desktop sections: a marker tile per desktop followed
// by that desktop's window rows.
#include <functional>
#include <string>
#include <vector>

#include "tovra/model.h"
#include "tovra/rows/rows.h"
#include "tovra/rows/tile.h"

namespace tovra::sections {

// The glyph of the header: MoreHorizontal20Regular of the icon font.
inline constexpr char32_t more_glyph = 0xE824;
inline constexpr double glyph_size = 12;

// The header tile in a visual state: no label, the "more" glyph at 12 points in
// secondary_label, the plain backgrounds.
rows::Tile header(const theme::Design& design, rows::VisualState state, tovra_core::platform::Side icon_side);

// The marker's label of a desktop: "F" for a full-screen desktop, else its number
// counted from 1, else a middle dot.
std::string marker_label(const tovra_core::platform::Space& space);

// The 18-point marker: accent fill and on_accent text when the desktop shows; else no
// fill, a secondary_label border and text. Over `highlight`.
rows::MarkerLook marker(const std::string& label, bool showing, const theme::Design& design);

// The marker tile in a visual state: no label, the marker as icon, plain backgrounds.
rows::Tile marker_tile(const rows::MarkerLook& look, const theme::Design& design, rows::VisualState state,
                       tovra_core::platform::Side icon_side);

}  // namespace tovra::sections
