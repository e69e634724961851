#pragma once
// The nine colours of the program's views, for the light or the dark appearance.
#include <optional>

#include "tovra/theme/accent.h"
#include "tovra/theme/color.h"
#include "tovra/theme/text_style.h"

namespace tovra::theme {

struct Palette {
  Argb label;
  Argb secondary_label;
  Argb accent;
  Argb on_accent;
  Argb hover;
  Argb pressed;
  Argb focused;
  Argb focused_hover;
  Argb badge;

  // The palette of one appearance with the given system accent (see accent_rgb for the
  // quantisation and the fallback); `focused` and `focused_hover` take the accent
  // quantised once more.
  static Palette of(Brightness brightness, const std::optional<tovra_core::platform::Rgb>& accent);

  // The text style: the system text font with the given numeric weight, colour and
  // size in points.
  TextStyle text(int weight, Argb color, double size) const;

  friend bool operator==(const Palette&, const Palette&) = default;
};

}  // namespace tovra::theme
