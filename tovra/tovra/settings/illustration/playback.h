#pragma once
// When the illustration plays: a run from 0 to 1, linear over 2.2 s, when replayed with
// the feature on and motion not reduced; otherwise it rests on its last frame (1). The
// clock that runs it is the view's (Qt's animation framework); this is the rule.
#include <cstdint>

#include "tovra/settings/illustration/configuration.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::settings::illustration {

inline constexpr tovra_core::runtime::Duration run_time = tovra_core::runtime::duration(2, 200'000'000);

// True when a replay runs; false when it shows the last frame still.
bool plays(const Configuration& config);

// What one illustration was last built with. A new view shows the frame at 0 and
// waits; every later build with a configuration or a revision that differs from the
// last replays it.
class PreviewPlayer {
 public:
  PreviewPlayer(Configuration config, std::uint64_t revision) : config_(std::move(config)), revision_(revision) {}

  // A rebuild; true when it is to replay.
  bool rebuild(const Configuration& config, std::uint64_t revision);

  const Configuration& config() const { return config_; }

 private:
  Configuration config_;
  std::uint64_t revision_;
};

}  // namespace tovra::settings::illustration
