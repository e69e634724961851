#pragma once
// Native operations on the program's own windows, through the NSWindow behind a host
// window's content view. Each acts only when the handle is an AppKit view that has a
// window, and then reports true; otherwise it does nothing and reports false.
#include "tovra_core/runtime/clock.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::overlay {

using system::NativeView;

// The pop-up menu window level.
inline constexpr std::int64_t pop_up_menu_level = 101;

// Alpha 1, then shown in front without activating the program.
bool order_front(NativeView handle);
// Pointer events go to the windows below, for the window's life.
bool pass_pointer_through(NativeView handle);
bool raise_to_pop_up_level(NativeView handle);
// Alpha 0, shown in front, then alpha animated to 1 over `duration`.
bool fade_in(NativeView handle, tovra_core::runtime::Duration duration);
bool order_out(NativeView handle);
bool set_alpha(NativeView handle, double alpha);

}  // namespace tovra_macos::overlay
