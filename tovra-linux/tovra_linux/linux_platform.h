#pragma once
// The Linux backend behind the model's Platform interface, and the seam where a display
// server goes. This class answers, once for every display server, what does not depend
// on it: XDG for settings, autostart and the browser, D-Bus for the desktop portal,
// libcurl for HTTPS, and the two permissions (both granted). Everything about screens,
// desktops, windows, capture and input is left to the one class of each display server
// that derives from it: x11::X11Platform (any EWMH window manager) and
// sway::SwayPlatform (sway through its IPC socket). Each of those writes every display
// operation once, over its own records.
#include <optional>
#include <string>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/config/autostart.h"
#include "tovra_linux/config/defaults_file.h"

namespace tovra_linux {

using namespace tovra_core::platform;

namespace x11 {
class OwnWindowService;
}

class LinuxPlatform : public Platform {
 public:
  LinuxPlatform() = default;
  ~LinuxPlatform() override = default;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Family family() const override { return Family::Linux; }
  void bound_waits() override;
  WalkResult walk_step(std::int32_t pid, std::uint64_t& cursor, tovra_core::runtime::Duration budget) override;
  std::optional<std::string> read_default(const std::string& key) override;
  void write_default(const std::string& key, const std::string& value) override;
  bool launches_at_login() override;
  std::optional<std::string> set_launches_at_login(bool on) override;
  bool is_trusted() override;
  bool request_trust() override;
  bool has_screen_recording() override;
  bool request_screen_recording() override;
  void open_accessibility_settings() override;
  void open_screen_recording_settings() override;
  std::optional<Rgb> accent_color() override;
  bool reduces_motion() override;
  std::unique_ptr<Observer> observe_appearance(std::function<void()> changed) override;
  bool open_url(const std::string& address) override;
  HttpResult http_get(const HttpRequest& request) override;

  // The service for the program's own windows on an X11 display (their EWMH hints,
  // stacking and the compositor's state), which the application hands to each window it
  // makes. Null on another display server and without an X server.
  virtual x11::OwnWindowService* own_window_service() { return nullptr; }

 private:
  config::DefaultsFile defaults_;
  config::Autostart autostart_;
};

}  // namespace tovra_linux
