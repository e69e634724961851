/*
 * Queries and changes the program's login-item registration, giving back the system's error text
 * only when the change fails.
 */
#include "tovra_macos/login_item/login_item.h"

#include "tovra_macos/system/system.h"

namespace tovra_macos::login_item {

bool launches_at_login() { return system::sm_app_service_status() == status_enabled; }

std::optional<std::string> set_launches_at_login(bool on) {
  std::string error;
  bool done = on ? system::sm_app_service_register(error) : system::sm_app_service_unregister(error);
  if (done) return std::nullopt;
  return error;
}

}  // namespace tovra_macos::login_item
