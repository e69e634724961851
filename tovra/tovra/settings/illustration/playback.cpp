#include "tovra/settings/preview/playback.h"

namespace tovra::settings::preview {

bool plays(const Configuration& config) { return config.enabled && !config.reduced_motion; }

bool PreviewPlayer::rebuild(const Configuration& config, std::uint64_t revision) {
  if (config == config_ && revision == revision_) return false;
  config_ = config;
  revision_ = revision;
  return true;
}

}  // namespace tovra::settings::preview
