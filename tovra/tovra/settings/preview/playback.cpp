/*
 * Implements the preview's replay controller. replay either records a start instant with a resting
 * value of 0, or clears it with a resting value of 1. value and running read that state against
 * the caller's clock. PreviewPlayer replays only when the configuration or revision changes.
 */
#include "tovra/settings/preview/playback.h"

#include <algorithm>

namespace tovra::settings::preview {

void Playback::replay(bool enabled, bool reduced_motion, tovra_core::runtime::Instant now) {
  if (enabled && !reduced_motion) {
    start_ = now;
    rest_ = 0;
  } else {
    start_.reset();
    rest_ = 1;
  }
}

double Playback::value(tovra_core::runtime::Instant now) const {
  if (!start_) return rest_;
  const double elapsed = std::chrono::duration<double>(now - *start_).count();
  // For example, 1.1 s after the start gives 1.1 / 2.2 = 0.5, and a time before the start clamps
  // to 0.
  return std::clamp(elapsed / std::chrono::duration<double>(run_time).count(), 0.0, 1.0);
}

bool Playback::running(tovra_core::runtime::Instant now) const { return start_ && now - *start_ < run_time; }

bool PreviewPlayer::rebuild(const Configuration& config, std::uint64_t revision, tovra_core::runtime::Instant now) {
  if (config == config_ && revision == revision_) return false;
  config_ = config;
  revision_ = revision;
  replay(now);
  return true;
}

}  // namespace tovra::settings::preview
