#pragma once
// The graphical session Tovra was started in, as its environment describes it. Tovra
// needs an X11 display: its panels are X11 windows and it reads the desktop through
// the X server. In a Wayland session that display is XWayland's, which shows only the
// windows of X11 applications.
#include <optional>
#include <string>

namespace tovra::startup {

struct Session {
  std::optional<std::string> display;  // DISPLAY, absent when unset or empty
  bool wayland = false;                // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland"
};

// Reads DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_TYPE.
Session read_session();

// Why Tovra cannot start in this session, as the text of one diagnostic line; absent
// when there is an X11 display to try.
std::optional<std::string> missing_display(const Session& session);

// The text of the line for an X11 display that does not answer.
std::string unreachable_display(const std::string& display);

// The note given once at start in a Wayland session that has an X11 display; absent
// elsewhere.
std::optional<std::string> session_note(const Session& session);

}  // namespace tovra::startup
