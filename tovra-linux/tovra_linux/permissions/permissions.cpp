/*
 * Grants both permissions unconditionally: each check and each request returns true, and both
 * settings openers do nothing.
 */
#include "tovra_linux/permissions/permissions.h"

namespace tovra_linux::permissions {

bool is_trusted() { return true; }
bool request_trust() { return true; }
bool has_screen_recording() { return true; }
bool request_screen_recording() { return true; }
void open_accessibility_settings() {}
void open_screen_recording_settings() {}

}  // namespace tovra_linux::permissions
