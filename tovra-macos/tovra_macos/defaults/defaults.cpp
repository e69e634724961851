/*
 * Reads and writes string values in the standard user defaults by passing each call straight to
 * the system layer.
 */
#include "tovra_macos/defaults/defaults.h"

#include "tovra_macos/system/system.h"

namespace tovra_macos::defaults {

std::optional<std::string> read_default(const std::string& key) { return system::user_defaults_string_for_key(key); }
void write_default(const std::string& key, const std::string& value) { system::user_defaults_set_object(key, value); }

}  // namespace tovra_macos::defaults
