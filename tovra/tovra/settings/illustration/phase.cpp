/*
 * Computes the illustration's phase values at a run progress t. It first sets a default shared by
 * every demo, then overrides some fields for the preview and ring demos.
 */
#include "tovra/settings/illustration/phase.h"

#include "tovra/theme/curve.h"

namespace tovra::settings::illustration {

double ease(double x) { return theme::ease_in_out(x); }

double ramp(double t, double from, double to) { return ease((t - from) / (to - from)); }

Phase demo_phase(const Configuration& config, double t) {
  Phase phase;
  // 2·(t − 0.25) maps t = 0.25 to 0 and t = 0.75 to 1, so at t = 0.5 travel is ease(0.5).
  phase.travel = ease(2 * (t - 0.25));
  phase.placement = phase.travel;
  phase.opacity = 1;
  phase.switched = false;
  phase.held = t >= 0.12 && t < 0.87;
  switch (config.demo.kind()) {
    case DemoKind::Preview:
      phase.travel = ramp(t, 0.58, 0.64);
      phase.switched = t >= 0.68;
      phase.placement = ramp(t, 0.68, 0.744);
      phase.opacity = config.scenario != Scenario::Visible ? ramp(t, 0.38, 0.46) : 1;
      // The preview holds from 20 % to the end of the run, with no release.
      phase.held = t >= 0.2;
      break;
    case DemoKind::Ring:
      phase.placement = t >= 0.87 ? 1 : 0;
      break;
    default:
      break;
  }
  return phase;
}

}  // namespace tovra::settings::illustration
