/*
 * Derives an application's icon-cache key and its Dock badge from the record the platform
 * reported.
 */
#include "tovra_core/desktop/app_entry.h"

namespace tovra_core::desktop {

std::string icon_key(const platform::Application& application) {
  if (application.path) return *application.path;
  return std::to_string(application.pid);
}

std::optional<std::string> badge_of(const AppEntry& entry, const platform::BadgeMap& badges) {
  const auto& path = entry.application.path;
  if (!path) return std::nullopt;
  std::string_view key = *path;
  while (!key.empty() && key.back() == '/') key.remove_suffix(1);
  auto found = badges.find(std::string(key));
  if (found == badges.end()) return std::nullopt;
  return found->second;
}

}  // namespace tovra_core::desktop
