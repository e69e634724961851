#pragma once
// Where the illustration stands at a moment of its run: how far the pointer has
// travelled, how far the window has moved to its new place, how opaque the window is,
// whether the preview has switched windows and whether the shortcut is held.
#include "tovra/settings/illustration/configuration.h"

namespace tovra::settings::illustration {

// The ease-in-out curve (theme::ease_in_out) at x, with x clamped to 0..1 first.
double ease(double x);

// `ease` of (t − from) / (to − from).
double ramp(double t, double from, double to);

struct Phase {
  double travel = 0;
  double placement = 0;
  double opacity = 1;
  bool switched = false;
  bool held = false;
  friend bool operator==(const Phase&, const Phase&) = default;
};

// The phase at t (the run's progress, 0..1). Every demo: travel and placement ease over
// the middle half of the run and the keys are held from 12 % to 87 %. The preview waits
// for the pointer to reach the second row, switches at 68 % and, for a minimized window
// or one on another desktop, fades the window in from 38 % to 46 %. The ring leaves the
// window in place until the keys are released at 87 %.
Phase demo_phase(const Configuration& config, double t);

}  // namespace tovra::settings::illustration
