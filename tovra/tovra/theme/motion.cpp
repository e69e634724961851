/*
 * Returns one of two fixed tables whose positional values follow Motion's member order.
 */
#include "tovra/theme/motion.h"

namespace tovra::theme {

Motion Motion::of(bool reduces_motion) {
  using tovra_core::runtime::milliseconds;
  const auto none = milliseconds(0);
  if (reduces_motion) {
    const auto even = milliseconds(120);
    return Motion{none, none, even, even, even, even, even, even, true, none, none, even, Curve::Linear};
  }
  // For example, the tenth and eleventh values, 140 and 80 ms, are preview_glide and target_glide.
  return Motion{milliseconds(100), milliseconds(100), milliseconds(80),  milliseconds(140),
                milliseconds(50),  milliseconds(180), milliseconds(220), milliseconds(180),
                false,             milliseconds(140), milliseconds(80),  milliseconds(120),
                Curve::EaseInOut};
}

}  // namespace tovra::theme
