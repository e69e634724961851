// Reading applications, Spaces and everything again, and registering with the Watcher.
#include <unordered_map>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/desktop/entries.h"

namespace tovra_core::desktop {

// Rebuilds apps_ in the order running_applications gives. Old entries are moved into a map by pid,
// so each is reused at most once, keeping its windows, icon and badge. Entries whose pid is no
// longer listed are dropped when the map goes out of scope.
void Desktop::sync_applications(const platform::WindowIds& ids) {
  std::unordered_map<std::int32_t, AppEntry> known;
  known.reserve(apps_.size());
  for (auto& entry : apps_) known.emplace(entry.application.pid, std::move(entry));
  apps_.clear();

  std::vector<std::int32_t> fresh;
  std::set<std::int32_t> listed;
  for (auto& application : system().running_applications()) {
    const std::int32_t pid = application.pid;
    // Two entries never share a pid, even if the system lists one twice.
    if (!listed.insert(pid).second) continue;
    std::optional<std::uint32_t> focused;
    // Focus is read again for every active application on each sync, kept ones included.
    if (application.active) focused = system().focused_window_of(pid);
    if (auto old = known.find(pid); old != known.end()) {
      AppEntry entry = std::move(old->second);
      known.erase(old);
      // A kept entry gets fresh application data and focus, but its windows stay until a listing
      // job merges new ones.
      entry.application = std::move(application);
      entry.focused = focused;
      apps_.push_back(std::move(entry));
      continue;
    }
    AppEntry entry;
    entry.application = std::move(application);
    entry.badge = badge_of(entry, badges_);
    entry.focused = focused;
    // An icon already cached under the same key is shared, so the Icon job queued below returns at
    // once.
    if (auto icon = icons_.find(icon_key(entry.application)); icon != icons_.end()) entry.icon = icon->second;
    apps_.push_back(std::move(entry));
    fresh.push_back(pid);
  }

  // Drops the search results and cooldowns of applications that quit, so a pid that is later
  // reused starts with neither.
  std::erase_if(unmatched_, [&](const auto& item) { return !listed.contains(item.first); });
  std::erase_if(cooldown_, [&](const auto& item) { return !listed.contains(item.first); });

  for (std::int32_t pid : fresh) {
    // Each new application gets a listing seeded with the window server's ids (empty when it has
    // none) and then an icon load, in listing order.
    jobs_.push_back(Job::windows(pid, detail::ids_of(ids, pid)));
    jobs_.push_back(Job::icon(pid));
  }

  // Forget icons that no listed application shows any more.
  std::set<std::string> keys;
  for (const auto& entry : apps_) keys.insert(icon_key(entry.application));
  std::erase_if(icons_, [&](const auto& item) { return !keys.contains(item.first); });
}

void Desktop::rescan_spaces() {
  spaces_ = system().spaces();
  showing_.clear();
  for (const auto& space : spaces_) {
    // Only the first Space seen for each display asks for its current Space, so each display is
    // asked once.
    if (!showing_.contains(space.display)) showing_.emplace(space.display, system().current_space(space.display));
  }
}

void Desktop::follow() {
  if (!watcher_) return;
  std::set<std::int32_t> pids;
  for (const auto& entry : apps_) pids.insert(entry.application.pid);
  // retain gets the whole current pid set before watch is called for each entry with its windows.
  watcher_->retain(pids);
  for (const auto& entry : apps_) watcher_->watch(entry.application, entry.windows);
}

void Desktop::refresh(DesktopContext& cx) {
  screens_ = system().screens();
  rescan_spaces();
  const auto ids = system().window_ids_by_process();
  sync_applications(ids);
  for (const auto& entry : apps_) {
    const std::int32_t pid = entry.application.pid;
    // Every entry is queued for a listing, kept ones included, so windows held over from earlier
    // passes are checked against fresh ids.
    jobs_.push_back(Job::windows(pid, detail::ids_of(ids, pid)));
  }
  schedule_scan(cx);
  cx.notify();
}

}  // namespace tovra_core::desktop
