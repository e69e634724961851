#pragma once
// One unit of queued desktop work, worked off by the job pass.
#include <cstdint>
#include <set>
#include <variant>

namespace tovra_core::desktop {

struct Job {
  // List the application's windows through accessibility and merge them into its
  // entry. `ids` is the window server's set for the pid when the job was made (maybe
  // empty).
  struct Windows {
    std::int32_t pid = 0;
    std::set<std::uint32_t> ids;
    friend bool operator==(const Windows&, const Windows&) = default;
  };
  // Continue the search for windows that accessibility does not list; `cursor` is the
  // next element id to try, from 0.
  struct Walk {
    std::int32_t pid = 0;
    std::uint64_t cursor = 0;
    std::set<std::uint32_t> ids;
    friend bool operator==(const Walk&, const Walk&) = default;
  };
  // Load the application's icon.
  struct Icon {
    std::int32_t pid = 0;
    friend bool operator==(const Icon&, const Icon&) = default;
  };

  std::variant<Windows, Walk, Icon> work;

  static Job windows(std::int32_t pid, std::set<std::uint32_t> ids);
  static Job walk(std::int32_t pid, std::uint64_t cursor, std::set<std::uint32_t> ids);
  static Job icon(std::int32_t pid);

  std::int32_t pid() const {
    return std::visit([](const auto& w) { return w.pid; }, work);
  }
  friend bool operator==(const Job&, const Job&) = default;
};

}  // namespace tovra_core::desktop
