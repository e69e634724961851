/*
 * Hands an address to the system opener as a spawned process.
 */
#include "tovra_macos/browser/browser.h"

#include "tovra_macos/system/system.h"

namespace tovra_macos::browser {

bool open_url(const std::string& address) { return system::process_spawn(opener, {address}); }

}  // namespace tovra_macos::browser
