#pragma once
// The illustration's animation controller: a value from 0 to 1 that runs linearly over
// 2.2 s when replayed, or jumps to 1 and rests when the feature is off or motion is
// reduced. Time comes from the caller (the runtime's clock), so it runs in virtual time
// in tests.
#include <cstdint>
#include <optional>

#include "tovra/settings/preview/configuration.h"
#include "tovra_core/runtime/clock.h"

namespace tovra::settings::preview {

inline constexpr tovra_core::runtime::Duration run_time = tovra_core::runtime::duration(2, 200'000'000);

class Playback {
 public:
  // Starts again: from 0 at `now` when `enabled` and motion is not reduced; otherwise
  // the value is 1 at once and nothing runs.
  void replay(bool enabled, bool reduced_motion, tovra_core::runtime::Instant now);

  // The value at `now`: 0 before the first replay, then the run's progress, 1 after it.
  double value(tovra_core::runtime::Instant now) const;

  // True while a run has not reached 1.
  bool running(tovra_core::runtime::Instant now) const;

 private:
  std::optional<tovra_core::runtime::Instant> start_;
  double rest_ = 0;
};

// The state of one illustration: its controller and what it was last built with. A
// new view shows the frame at 0 and waits; every later build with a configuration or a
// revision that differs from the last replays it.
class PreviewPlayer {
 public:
  PreviewPlayer(Configuration config, std::uint64_t revision) : config_(std::move(config)), revision_(revision) {}

  // A rebuild; true when it replayed.
  bool rebuild(const Configuration& config, std::uint64_t revision, tovra_core::runtime::Instant now);
  // The replay button.
  void replay(tovra_core::runtime::Instant now) { playback_.replay(config_.enabled, config_.reduced_motion, now); }

  const Configuration& config() const { return config_; }
  double value(tovra_core::runtime::Instant now) const { return playback_.value(now); }
  bool running(tovra_core::runtime::Instant now) const { return playback_.running(now); }

 private:
  Configuration config_;
  std::uint64_t revision_;
  Playback playback_;
};

}  // namespace tovra::settings::preview
