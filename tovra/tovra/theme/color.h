#pragma once
// A colour as the theme hands it out: alpha, red, green and blue, each an 8-bit value
// divided by 255.
#include <cstdint>

namespace tovra::theme {

struct Argb {
  double alpha = 0;
  double red = 0;
  double green = 0;
  double blue = 0;

  // From four 8-bit components.
  static constexpr Argb of(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {alpha / 255.0, red / 255.0, green / 255.0, blue / 255.0};
  }

  friend bool operator==(const Argb&, const Argb&) = default;
};

}  // namespace tovra::theme
