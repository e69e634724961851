/*
 * Shared look-ups that the Desktop's flush and job passes use to match entries to pids, compare
 * the model's window ids with the window server's, and check the job queue so a pass does not
 * queue the same listing or search twice. Every id set is a std::set, so it is sorted, which the
 * set difference relies on.
 */
#include "tovra_core/desktop/entries.h"

#include <algorithm>

namespace tovra_core::desktop::detail {

// This is a linear search that returns the first match. The pointer lasts only until apps grows or
// is rebuilt.
AppEntry* find_entry(std::vector<AppEntry>& apps, std::int32_t pid) {
  auto found = std::find_if(apps.begin(), apps.end(), [pid](const AppEntry& e) { return e.application.pid == pid; });
  return found == apps.end() ? nullptr : &*found;
}

std::set<std::uint32_t> known_ids(const AppEntry& entry) {
  std::set<std::uint32_t> known;
  for (const auto& window : entry.windows) known.insert(window.id);
  return known;
}

std::set<std::uint32_t> ids_of(const platform::WindowIds& ids, std::int32_t pid) {
  auto found = ids.find(pid);
  // This returns a copy either way, so callers may keep it or move it into a job.
  return found == ids.end() ? std::set<std::uint32_t>{} : found->second;
}

std::set<std::uint32_t> missing_from(const std::set<std::uint32_t>& ids, const std::set<std::uint32_t>& known) {
  std::set<std::uint32_t> missing;
  // set_difference needs both ranges sorted, which std::set gives. For example, ids {3,5,7} with
  // known {5} gives {3,7}.
  std::set_difference(ids.begin(), ids.end(), known.begin(), known.end(), std::inserter(missing, missing.end()));
  return missing;
}

bool walk_queued(const std::deque<Job>& jobs, std::int32_t pid) {
  return std::any_of(jobs.begin(), jobs.end(), [pid](const Job& job) {
    const auto* walk = std::get_if<Job::Walk>(&job.work);
    return walk && walk->pid == pid;
  });
}

bool listing_queued(const std::deque<Job>& jobs, std::int32_t pid) {
  return std::any_of(jobs.begin(), jobs.end(), [pid](const Job& job) {
    // Job::pid() reads the pid from whichever alternative is held, so a Windows job and a Walk job
    // both match.
    return !std::holds_alternative<Job::Icon>(job.work) && job.pid() == pid;
  });
}

}  // namespace tovra_core::desktop::detail
