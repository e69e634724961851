#pragma once
// The durations of the program's animations, normal or with reduced motion.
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

  // The normal table, or with reduced motion: no slide at all and every other
  // transition a short, even 120 ms.
  static Motion of(bool reduces_motion);

  friend bool operator==(const Motion&, const Motion&) = default;
};

}  // namespace tovra::theme
