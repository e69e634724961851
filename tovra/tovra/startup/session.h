#pragma once
// The graphical session Tovra was started in, as its environment describes it, and the
// display server Tovra runs on there: sway through its IPC socket in a Wayland session
// that names one (SWAYSOCK), else the X11 display. Another Wayland compositor tells no
// client about other applications' windows, and XWayland's display shows only the
// windows of X11 applications, so there Tovra does not start.
#include <optional>
#include <string>

namespace tovra::startup {

struct Session {
  std::optional<std::string> display;  // DISPLAY, absent when unset or empty
  bool wayland = false;                // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland"
  bool wayland_display = false;        // WAYLAND_DISPLAY set
  std::optional<std::string> swaysock;  // SWAYSOCK, absent when unset or empty
};

enum class DisplayServer { X11, Sway };

// Reads DISPLAY, WAYLAND_DISPLAY, SWAYSOCK and XDG_SESSION_TYPE.
Session read_session();

// Why Tovra cannot start in this session, as the text of one diagnostic line; absent
// when there is a display server to try (see display_server).
std::optional<std::string> missing_display(const Session& session);

// The display server to try in a session without a missing display: sway when the
// session is Wayland with WAYLAND_DISPLAY and SWAYSOCK, else X11.
DisplayServer display_server(const Session& session);

// The text of the line for a sway socket that does not answer.
std::string unreachable_sway(const std::string& socket);

// The text of the line for an X11 display that does not answer.
std::string unreachable_display(const std::string& display);

}  // namespace tovra::startup
