/*
 * Implements the Linux platform by forwarding each call to a Linux module: settings go to the
 * defaults_ member, login launch goes to autostart_, and there are calls into permissions, the
 * portal for appearance, the browser, and http. Two calls need no work on Linux: bound_waits does
 * nothing, and walk_step returns at once without looking at its arguments.
 */
#include "tovra_linux/linux_platform.h"

#include "tovra_linux/browser/browser.h"
#include "tovra_linux/http/http.h"
#include "tovra_linux/permissions/permissions.h"
#include "tovra_linux/portal/portal.h"

namespace tovra_linux {

using tovra_core::runtime::Duration;

void LinuxPlatform::bound_waits() {
  // Every request goes to the display server itself, never to a stalled client.
}

WalkResult LinuxPlatform::walk_step(std::int32_t, std::uint64_t&, Duration) {
  // The display server already names every window of every desktop: nothing is left to find.
  return {{}, true};
}

// The first read loads the settings file; later reads answer from what is held in memory.
std::optional<std::string> LinuxPlatform::read_default(const std::string& key) { return defaults_.read(key); }

// No status comes back from this call, even when the save fails.
void LinuxPlatform::write_default(const std::string& key, const std::string& value) { defaults_.write(key, value); }

bool LinuxPlatform::launches_at_login() { return autostart_.enabled(); }

std::optional<std::string> LinuxPlatform::set_launches_at_login(bool on) { return autostart_.set(on); }

bool LinuxPlatform::is_trusted() { return permissions::is_trusted(); }

bool LinuxPlatform::request_trust() { return permissions::request_trust(); }

bool LinuxPlatform::has_screen_recording() { return permissions::has_screen_recording(); }

bool LinuxPlatform::request_screen_recording() { return permissions::request_screen_recording(); }

void LinuxPlatform::open_accessibility_settings() { permissions::open_accessibility_settings(); }

void LinuxPlatform::open_screen_recording_settings() { permissions::open_screen_recording_settings(); }

std::optional<Rgb> LinuxPlatform::accent_color() { return portal::accent_color(); }

bool LinuxPlatform::reduces_motion() { return portal::reduces_motion(); }

// The observer is returned to the caller as it comes, and ownership passes with it.
std::unique_ptr<Observer> LinuxPlatform::observe_appearance(std::function<void()> changed) {
  return portal::observe(std::move(changed));
}

bool LinuxPlatform::open_url(const std::string& address) { return browser::open_url(address); }

// Blocks the calling thread until the whole request ends, at most after its timeout.
HttpResult LinuxPlatform::http_get(const HttpRequest& request) { return http::get(request); }

}  // namespace tovra_linux
