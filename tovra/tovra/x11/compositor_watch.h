#pragma once
// Whether a compositing manager runs, followed live by the backend (see
// tovra_linux::x11::CompositingWatch). Main thread only.
#include <cstdint>
#include <functional>

#include "tovra/x11/own_windows.h"

namespace tovra::x11 {

// What the running compositor offers the program's translucent windows.
struct Compositing {
  bool active = false;        // window alpha takes effect
  bool blur_offered = false;  // it blurs what lies behind a window that asks
                              // (_KDE_NET_WM_BLUR_BEHIND_REGION announced on the root)
  friend bool operator==(const Compositing&, const Compositing&) = default;
};

// The state as last learnt (read from the server on first use); all false with an empty
// service.
Compositing compositing_now(const OwnWindows& own);

// Calls `changed` after each change of the state, until `unwatch_compositing` with the
// returned id. Returns 0, and never calls, with an empty service.
std::uint64_t watch_compositing(const OwnWindows& own, std::function<void()> changed);
void unwatch_compositing(const OwnWindows& own, std::uint64_t id);

}  // namespace tovra::x11
