#pragma once
// The timing curves of the program's animations, and the ease-in-out curve itself.
namespace tovra::theme {

enum class Curve : unsigned char {
  Linear,
  EaseOutCubic,    // the cubic ease-out of the panel's tiles
  EaseInOutCubic,  // the cubic ease-in-out of the Space markers
  EaseInOut,       // the window glides' and the illustration's ease-in-out (below)
};

// The inner control points' x of the ease-in-out curve: a cubic Bézier from (0, 0) to
// (1, 1) through (0.42, 0) and (0.58, 1).
inline constexpr double ease_in_out_x1 = 0.42;
inline constexpr double ease_in_out_x2 = 0.58;

// The ease-in-out curve at x, with x clamped to 0..1 first. Accurate to 1e-9.
double ease_in_out(double x);

}  // namespace tovra::theme
