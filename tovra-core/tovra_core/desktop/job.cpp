/*
 * Wraps each kind of work into a Job's variant, moving the id set in rather than copying it.
 */
#include "tovra_core/desktop/job.h"

#include <utility>

namespace tovra_core::desktop {

Job Job::windows(std::int32_t pid, std::set<std::uint32_t> ids) { return Job{Windows{pid, std::move(ids)}}; }

Job Job::walk(std::int32_t pid, std::uint64_t cursor, std::set<std::uint32_t> ids) {
  return Job{Walk{pid, cursor, std::move(ids)}};
}

Job Job::icon(std::int32_t pid) { return Job{Icon{pid}}; }

}  // namespace tovra_core::desktop
