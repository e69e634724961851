#pragma once
// The program's registration with the system's login-item service.
#include <cstdint>
#include <optional>
#include <string>

namespace tovra_macos::login_item {

inline constexpr std::int64_t status_enabled = 1;

// True exactly when the service reports the item enabled.
bool launches_at_login();
// Registers (on) or unregisters (off), whatever the current status; the system's
// description of the error on failure, nothing on success.
std::optional<std::string> set_launches_at_login(bool on);

}  // namespace tovra_macos::login_item
