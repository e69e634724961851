#pragma once
// What the pointer rests on, and one cached window picture.
#include <memory>

#include "tovra_core/platform/capture.h"
#include "tovra_core/platform/window.h"
#include "tovra_core/runtime/clock.h"

namespace tovra_core::previews {

// A window row under the pointer: a copy of the row's window and the backing scale of
// the panel's screen, which sizes the window's picture.
struct Rest {
  platform::Window window;
  double scale = 1;
};

// One cached picture of a window. The picture is shared: the cache and the view that
// draws it each hold it, and it is released with the last of them.
struct Preview {
  std::shared_ptr<const platform::Picture> picture;
  runtime::Instant taken_at{};  // when the picture arrived, on the loop's clock
};

}  // namespace tovra_core::previews
