#include "tovra/theme/curve.h"

#include <algorithm>
#include <cmath>

namespace tovra::theme {

namespace {

// One coordinate of the cubic Bézier from 0 to 1 with inner control values a and b.
double bezier(double s, double a, double b) {
  const double r = 1 - s;
  return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

double bezier_slope(double s, double a, double b) {
  const double r = 1 - s;
  return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
}

}  // namespace

double ease_in_out(double x) {
  if (!(x > 0)) return 0;
  if (x >= 1) return 1;
  // Solve bezier(s) = x for the curve parameter by Newton's method, falling back to
  // bisection where the slope is flat; the curve's x is monotonic.
  constexpr double x1 = ease_in_out_x1, x2 = ease_in_out_x2, y1 = 0, y2 = 1;
  double s = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(s, x1, x2) - x;
    if (std::abs(error) < 1e-9) return bezier(s, y1, y2);
    const double slope = bezier_slope(s, x1, x2);
    if (std::abs(slope) < 1e-6) break;
    s = std::clamp(s - error / slope, 0.0, 1.0);
  }
  double lo = 0, hi = 1;
  s = x;
  for (int i = 0; i < 60; ++i) {
    const double value = bezier(s, x1, x2);
    if (std::abs(value - x) < 1e-9) break;
    (value < x ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return bezier(s, y1, y2);
}

}  // namespace tovra::theme
