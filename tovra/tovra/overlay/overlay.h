#pragma once
// The few operations on the program's own top-level windows that ordinary widget calls
// do not give: showing without activating, letting the pointer pass through, raising
// above always-on-top windows, fading in, hiding and setting the opacity.
//
// Each takes the window's top-level widget. It acts only on a widget that is a window
// and has not been closed; otherwise it does nothing and returns false. Callers may
// ignore the result.
#include <QWidget>

#include "tovra_core/runtime/clock.h"

namespace tovra::overlay {

// The property the window host sets on a window it has closed; every operation refuses
// such a window.
inline constexpr const char* closed_property = "tovra_closed";

// Opacity 1, then shown in front without activating the program.
bool order_front(QWidget* window);

// Pointer events go to the windows below from now on, for the window's life.
bool pass_pointer_through(QWidget* window);

// Keeps the window above ordinary and always-on-top windows: the above state and a
// raise to the top of the stack.
bool raise_to_pop_up_level(QWidget* window);

// Stacks the window just below the lowest visible window that was raised to the pop-up
// level (a panel), so that it covers ordinary windows but not those; raises it to the
// top when there is none.
bool stack_below_pop_ups(QWidget* window);

// Opacity 0, shown in front without activating, then opacity animated to 1 over the
// duration (at once for a zero duration). Restarts from 0 when already visible.
bool fade_in(QWidget* window, tovra_core::runtime::Duration duration);

// Hides the window.
bool order_out(QWidget* window);

// Sets the window's opacity (0 to 1). Without a compositor X11 ignores opacity, so
// there an opacity of 0 hides the window and any other value shows it again.
bool set_alpha(QWidget* window, double alpha);

}  // namespace tovra::overlay
