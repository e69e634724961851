#pragma once
// One running application as the panel shows it, and the small pure helpers that
// derive its icon key and Dock badge.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/platform/platform.h"

namespace tovra_core::desktop {

// PNG bytes of one icon, shared between every entry whose icon key names it.
using IconBytes = std::shared_ptr<const platform::Bytes>;

struct AppEntry {
  // The record as last read by `sync_applications`.
  platform::Application application;
  // Known windows: accessibility order first, then windows kept from earlier passes,
  // then windows found by the search for windows on other Spaces.
  std::vector<platform::Window> windows;
  // The Dock badge, from `badge_of`.
  std::optional<std::string> badge;
  // The id of the focused window; present only when the application was active at the
  // last read.
  std::optional<std::uint32_t> focused;
  // The 48 × 48 PNG icon once loaded; null until then (and for ever when it could not
  // be rendered).
  IconBytes icon;
};

// The key under which an application's icon is cached: its path when it has one,
// otherwise its pid in decimal ("-12" for a negative pid). Applications of one bundle
// share one icon.
std::string icon_key(const platform::Application& application);

// The entry's Dock badge in `badges`: absent when the application has no path;
// otherwise the text stored under the path without its trailing "/" characters, or
// absent when there is none.
std::optional<std::string> badge_of(const AppEntry& entry, const platform::BadgeMap& badges);

}  // namespace tovra_core::desktop
