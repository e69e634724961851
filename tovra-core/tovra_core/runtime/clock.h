#pragma once
// Time values of the runtime. Every delay of the program goes through these types and
// through the loop's clock, so that tests can drive it in virtual time.
#include <chrono>
#include <cstdint>

namespace tovra_core::runtime {

// A span of time with nanosecond resolution.
using Duration = std::chrono::nanoseconds;

// A point on the loop's monotonic clock, measured from the loop's own epoch.
using Instant = std::chrono::nanoseconds;

// A wall-clock time (UTC) for things that are stored or compared across restarts.
using WallTime = std::chrono::system_clock::time_point;

// Builds a duration from whole seconds and nanoseconds, the form the product's delays
// are given in.
constexpr Duration duration(std::int64_t seconds, std::int64_t nanoseconds = 0) {
  return std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

constexpr Duration milliseconds(std::int64_t ms) { return std::chrono::milliseconds(ms); }

}  // namespace tovra_core::runtime
