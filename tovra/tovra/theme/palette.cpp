/*
 * Builds each palette from fixed 8-bit colours plus the accent, used at full alpha for accent and
 * at partial alpha for the two focus colours.
 */
#include "tovra/theme/palette.h"

namespace tovra::theme {
namespace {

// An accent colour with the given 8-bit alpha.
Argb with_alpha(std::uint8_t alpha, const tovra_core::platform::Rgb& rgb) {
  // Only alpha is scaled here; the colour components are taken as already on the 0..1 scale.
  return {alpha / 255.0, rgb.red, rgb.green, rgb.blue};
}

}  // namespace

Palette Palette::of(Brightness brightness, const std::optional<tovra_core::platform::Rgb>& accent) {
  const auto rgb = accent_rgb(accent, brightness);
  // accent_rgb has already put rgb on the 1/255 grid, so this keeps each step, e.g. 122/255 rounds
  // back to 122/255.
  const tovra_core::platform::Rgb focus_rgb{quantise(rgb.red), quantise(rgb.green), quantise(rgb.blue)};
  // Dark uses white text and stronger focus tints: alpha 61 and 87, about 24% and 34%, against 41
  // and 66 in light.
  if (brightness == Brightness::Dark) {
    return Palette{
        .label = Argb::of(217, 255, 255, 255),
        .secondary_label = Argb::of(140, 255, 255, 255),
        .accent = with_alpha(255, rgb),
        .on_accent = Argb::of(255, 255, 255, 255),
        .hover = Argb::of(22, 255, 255, 255),
        .pressed = Argb::of(36, 255, 255, 255),
        .focused = with_alpha(61, focus_rgb),
        .focused_hover = with_alpha(87, focus_rgb),
        .badge = Argb::of(255, 255, 69, 58),
    };
  }
  return Palette{
      .label = Argb::of(217, 0, 0, 0),
      .secondary_label = Argb::of(128, 0, 0, 0),
      .accent = with_alpha(255, rgb),
      .on_accent = Argb::of(255, 255, 255, 255),
      .hover = Argb::of(14, 0, 0, 0),
      .pressed = Argb::of(26, 0, 0, 0),
      .focused = with_alpha(41, focus_rgb),
      .focused_hover = with_alpha(66, focus_rgb),
      .badge = Argb::of(255, 255, 59, 48),
  };
}

TextStyle Palette::text(int weight, Argb color, double size) const {
  return TextStyle{.family = system_text_family, .weight = weight, .color = color, .size = size};
}

}  // namespace tovra::theme
