#pragma once
// The desktop's XSETTINGS (the settings daemon's _XSETTINGS_SETTINGS property on the
// owner of the _XSETTINGS_S0 selection), where GTK desktops publish the icon theme.
#include <optional>
#include <string>
#include <string_view>

#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {

// The string setting `name` in an _XSETTINGS_SETTINGS blob. Absent when the setting is
// missing, is not a string, or when the blob is damaged before it is reached.
std::optional<std::string> xsettings_string(std::string_view blob, std::string_view name);

// The settings the daemon publishes, read ahead and kept: the reads are sent at once and
// again on every change (the daemon's property, the daemon's end), and their replies are
// taken when a setting is asked for, so an asker waits at most for a read still on its
// way. Main thread only.
class XSettings {
 public:
  // Sends the first read.
  explicit XSettings(Connection& connection);

  // Follows one event of the connection: a change of the daemon's settings, or its end.
  void on_event(const xcb_generic_event_t& event);

  // The string setting `name`; absent when no daemon runs or it has no such string.
  std::optional<std::string> string(std::string_view name);

 private:
  void ask_owner();

  Connection& connection_;
  Pending<xcb_get_selection_owner_cookie_t> owner_read_;
  PendingProperty settings_read_;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
  std::string blob_;
};

}  // namespace tovra_linux::x11
