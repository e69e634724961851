#pragma once
// The desktop's XSETTINGS (the settings daemon's _XSETTINGS_SETTINGS property on the
// owner of the _XSETTINGS_S0 selection), where GTK desktops publish the icon theme.
#include <optional>
#include <string>
#include <string_view>

#include "tovra_linux/x11/connection/connection.h"

namespace tovra_linux::x11 {

// The string setting `name` in an _XSETTINGS_SETTINGS blob. Absent when the setting is
// missing, is not a string, or when the blob is damaged before it is reached.
std::optional<std::string> xsettings_string(std::string_view blob, std::string_view name);

// The string setting `name` the settings daemon publishes now (two round trips). Absent
// when no daemon runs or it has no such string.
std::optional<std::string> read_xsettings_string(Connection& connection, std::string_view name);

}  // namespace tovra_linux::x11
