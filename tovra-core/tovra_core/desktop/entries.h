#pragma once
// Small look-ups over the Desktop's entries and job queue, shared by its passes.
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "tovra_core/desktop/app_entry.h"
#include "tovra_core/desktop/job.h"
#include "tovra_core/platform/platform.h"

namespace tovra_core::desktop::detail {

// The entry with the pid, or null.
AppEntry* find_entry(std::vector<AppEntry>& apps, std::int32_t pid);

// The ids of the entry's windows.
std::set<std::uint32_t> known_ids(const AppEntry& entry);

// The window server's ids of the pid; empty when it has none.
std::set<std::uint32_t> ids_of(const platform::WindowIds& ids, std::int32_t pid);

// The ids of `ids` that are not in `known`.
std::set<std::uint32_t> missing_from(const std::set<std::uint32_t>& ids, const std::set<std::uint32_t>& known);

// True when a `Walk` job for the pid is queued.
bool walk_queued(const std::deque<Job>& jobs, std::int32_t pid);

// True when a `Windows` or `Walk` job for the pid is queued (an `Icon` job does not
// count).
bool listing_queued(const std::deque<Job>& jobs, std::int32_t pid);

}  // namespace tovra_core::desktop::detail
