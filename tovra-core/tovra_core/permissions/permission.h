#pragma once
// The two system permissions the program needs, and the event announcing a grant.
#include <cstdint>

namespace tovra_core::permissions {

// Accessibility: reading and moving other applications' windows. Screen Recording:
// taking window pictures for previews.
enum class Permission : std::uint8_t { Accessibility = 0, ScreenRecording = 1 };

// Emitted by Permissions when a permission changes from missing to granted; never for a
// loss.
struct Granted {
  Permission permission;
  friend bool operator==(const Granted&, const Granted&) = default;
};

}  // namespace tovra_core::permissions
