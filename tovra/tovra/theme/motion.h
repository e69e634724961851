#pragma once
// The motion table: the durations and curves of every animation of the program, normal
// or with reduced motion. Every view reads its animations from here.
#include "tovra/theme/curve.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::theme {

struct Motion {
  tovra_core::runtime::Duration slide_out;
  tovra_core::runtime::Duration slide_in;
  tovra_core::runtime::Duration hover_on;
  tovra_core::runtime::Duration hover_off;
  tovra_core::runtime::Duration pressed;
  tovra_core::runtime::Duration ring;
  tovra_core::runtime::Duration highlight;
  tovra_core::runtime::Duration dim;
  bool reduced = false;
  // The program's windows: the preview gliding from one window to the next, the ring's
  // target gliding between zones, and the preview's fade in (window and picture).
  tovra_core::runtime::Duration preview_glide;
  tovra_core::runtime::Duration target_glide;
  tovra_core::runtime::Duration preview_fade;
  // The curve of the window glides (the panel's slide too).
  Curve glide = Curve::EaseInOut;

  // The normal table, or with reduced motion: nothing slides or glides (a window is
  // put in its place at once) and every other transition is a short, even 120 ms.
  static Motion of(bool reduces_motion);

  friend bool operator==(const Motion&, const Motion&) = default;
};

}  // namespace tovra::theme
