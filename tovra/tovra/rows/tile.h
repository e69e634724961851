#pragma once
// The laid-out description of one 28-point tile of the panel: everything its painter
// needs, as values. Rows and sections build tiles; the panel paints them.
#include <optional>
#include <string>

#include "tovra_core/platform/geometry.h"
#include "tovra/rows/badge.h"
#include "tovra/rows/look.h"
#include "tovra/theme/text_style.h"

namespace tovra::rows {

// The Space marker: an 18 × 18 box with a centred number.
struct MarkerLook {
  std::string label;
  theme::Argb fill;
  theme::Argb border;
  theme::Argb text_color;
  tovra_core::runtime::Duration duration{};
  Curve curve = Curve::EaseInOutCubic;
  friend bool operator==(const MarkerLook&, const MarkerLook&) = default;
};
inline constexpr double marker_side = 18;
inline constexpr double marker_radius = 5;
inline constexpr double marker_border = 1;
inline constexpr double marker_text_size = 11;
inline constexpr int marker_text_weight = 600;

// The badge over the icon: a counter capsule or a dot.
inline constexpr double badge_text_size = 10;
inline constexpr int badge_text_weight = 700;
inline constexpr double badge_height = 14;
inline constexpr double badge_padding = 4;
inline constexpr double badge_radius = 7;
inline constexpr double dot_side = 8;
inline constexpr double dot_radius = 4;

// A glyph of the icon font.
struct Glyph {
  char32_t code_point = 0;
  theme::TextStyle style;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

// What stands in the icon slot.
struct IconView {
  tovra_core::desktop::IconBytes image;  // a PNG, drawn 24 × 24; null: an empty box
  std::optional<Glyph> glyph;
  std::optional<MarkerLook> marker;
  theme::Argb ring;                      // the focus ring's colour
  tovra_core::runtime::Duration ring_duration{};
  double opacity = 1;
  tovra_core::runtime::Duration dim_duration{};
  std::optional<Badge> badge;
  theme::Argb badge_fill;
  theme::Argb badge_text;
  // The same picture object counts as the same image.
  friend bool operator==(const IconView&, const IconView&) = default;
};

struct Tile {
  std::string label;
  theme::TextStyle label_style;
  IconView icon;
  Transition background;
  Curve curve = Curve::EaseOutCubic;
  double height = tile_height;
  tovra_core::platform::Side icon_side = tovra_core::platform::Side::Right;
  friend bool operator==(const Tile&, const Tile&) = default;
};

}  // namespace tovra::rows
