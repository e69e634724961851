/*
 * Decides whether the illustration replays, and records the configuration and revision of the last
 * build so that a rebuild replays only when either one changes.
 */
#include "tovra/settings/illustration/playback.h"

namespace tovra::settings::illustration {

bool plays(const Configuration& config) { return config.enabled && !config.reduced_motion; }

bool PreviewPlayer::rebuild(const Configuration& config, std::uint64_t revision) {
  if (config == config_ && revision == revision_) return false;
  config_ = config;
  revision_ = revision;
  return true;
}

}  // namespace tovra::settings::illustration
