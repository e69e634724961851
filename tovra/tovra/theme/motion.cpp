#include "tovra/theme/motion.h"

namespace tovra::theme {

Motion Motion::of(bool reduces_motion) {
  using tovra_core::runtime::milliseconds;
  if (reduces_motion) {
    const auto even = milliseconds(120);
    return Motion{milliseconds(0), milliseconds(0), even, even, even, even, even, even, true};
  }
  return Motion{milliseconds(100), milliseconds(100), milliseconds(80),  milliseconds(140), milliseconds(50),
                milliseconds(180), milliseconds(220), milliseconds(180), false};
}

}  // namespace tovra::theme
