#pragma once
// The one text style of the program's views.
#include <string>

#include "tovra/theme/color.h"

namespace tovra::theme {

// The family name that stands for the system's own text font. Views resolve it to the
// desktop's general UI font (on Linux, the font the desktop reports as its system font)
// rather than looking up a font of that name.
inline constexpr const char* system_text_family = "CupertinoSystemText";

struct TextStyle {
  std::string family = system_text_family;
  int weight = 400;  // numeric weight: 400, 500, 600 or 700 in use
  Argb color;
  double size = 13;  // points
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace tovra::theme
