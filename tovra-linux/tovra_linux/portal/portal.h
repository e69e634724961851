#pragma once
// The desktop portal's appearance settings over D-Bus
// (org.freedesktop.portal.Desktop, /org/freedesktop/portal/desktop, interface
// org.freedesktop.portal.Settings): the accent colour, the light or dark preference and
// reduced motion, and the signal that announces a change.
//
// A desktop without a portal (a bare window manager) or without a session bus is normal:
// every value is then absent and the caller's defaults apply.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/portal/bus.h"

namespace tovra_linux::portal {

// The portal's "color-scheme" values.
enum class ColorScheme : std::uint32_t { NoPreference = 0, Dark = 1, Light = 2 };

// Reads portal settings over one bus connection. Main thread or any single thread.
class Portal {
 public:
  // Connects to the session bus, or to the bus at `address` when it is not empty.
  // Absent when there is no bus.
  static std::optional<Portal> open(const std::string& address = "");

  // "org.freedesktop.appearance" "accent-color": red, green, blue in sRGB. Absent when
  // unset, when a component lies outside 0..1, or when the portal cannot be asked.
  std::optional<tovra_core::platform::Rgb> accent_color();

  // "org.freedesktop.appearance" "color-scheme"; absent when the portal cannot be asked
  // or answers a value it does not define.
  std::optional<ColorScheme> color_scheme();

  // Whether the user asked for less motion: "org.freedesktop.appearance"
  // "reduced-motion" (1 = reduce) where the portal has it, otherwise
  // "org.gnome.desktop.interface" "enable-animations" (false = reduce). Absent when
  // neither is offered.
  std::optional<bool> reduces_motion();

 private:
  explicit Portal(Bus bus) : bus_(std::move(bus)) {}
  // Reads one setting as a reply positioned at its value, nested variants already
  // entered. Uses ReadOne, and Read (which may wrap the value in a second variant) from
  // portals that lack ReadOne. Null when the setting cannot be read. Once the portal
  // proves unreachable (no such service, no reply in time) every later read is null at
  // once, so one start-up read costs at most one call time-out.
  Message read(const char* name_space, const char* key);

  Bus bus_;
  bool unreachable_ = false;
};

// The convenience forms on the user's session bus, one connection per call.
std::optional<tovra_core::platform::Rgb> accent_color();
// The light or dark preference, for the application's palette: Dark or Light when the
// desktop states one, NoPreference when it leaves the choice to the application, absent
// when there is no portal or no session bus.
std::optional<ColorScheme> color_scheme();
// False when the desktop does not say.
bool reduces_motion();

// Calls `changed` whenever the portal announces a change of an appearance setting
// (accent colour, colour scheme, reduced motion, animations). The signal is received
// on a thread owned by the returned observer, so `changed` runs on that thread.
// Destroying the observer stops the thread and waits for it. Null when there is no bus
// at `address` (empty: the session bus); after it returns the subscription is in place.
std::unique_ptr<tovra_core::platform::Observer> observe(std::function<void()> changed, const std::string& address = "");

}  // namespace tovra_linux::portal
