/*
 * Checks and requests the Accessibility and Screen Recording permissions through system calls. It
 * opens their System Settings sections with the open command.
 */
#include "tovra_macos/permission/permission.h"

#include "tovra_macos/system/system.h"

namespace tovra_macos::permission {

bool is_trusted() { return system::ax_is_process_trusted(); }

bool request_trust() {
  // The prompt option lets the system ask the user when the program is not trusted; the returned
  // value is the trust state at the time of the call.
  auto options = system::Value::dictionary({{system::ax_trusted_check_option_prompt, system::Value::boolean(true)}});
  return system::ax_is_process_trusted_with_options(options);
}

bool has_screen_recording() { return system::cg_preflight_screen_capture_access(); }
bool request_screen_recording() { return system::cg_request_screen_capture_access(); }

void open_accessibility_settings() { system::process_spawn("open", {accessibility_settings}); }
void open_screen_recording_settings() { system::process_spawn("open", {screen_recording_settings}); }

}  // namespace tovra_macos::permission
