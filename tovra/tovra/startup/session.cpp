/*
 * Reads the session from environment variables and decides from them whether Tovra can run and on
 * which display server. It also builds the one-line diagnostic texts for each way that can fail.
 */
#include "tovra/startup/session.h"

#include <cstdlib>
#include <string_view>

namespace tovra::startup {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one are both treated as absent.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

Session read_session() {
  Session session;
  session.display = variable("DISPLAY");
  session.wayland_display = variable("WAYLAND_DISPLAY").has_value();
  session.wayland = session.wayland_display ||
                    variable("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
  session.swaysock = variable("SWAYSOCK");
  return session;
}

std::optional<std::string> missing_display(const Session& session) {
  // WAYLAND_DISPLAY is checked first; when it is set, only SWAYSOCK matters and DISPLAY is
  // ignored. Without it, a DISPLAY is enough even when XDG_SESSION_TYPE says wayland.
  if (session.wayland_display) {
    if (session.swaysock) return std::nullopt;
    return "this Wayland compositor is not sway (SWAYSOCK is not set); Tovra runs on sway or in an X11 session";
  }
  if (session.display) return std::nullopt;
  if (session.wayland)
    return "this Wayland session has no X11 display (XWayland is not running); Tovra needs an X11 session";
  return "no X11 display: DISPLAY is not set; Tovra needs an X11 session";
}

std::string unreachable_display(const std::string& display) {
  return "cannot open the X11 display " + display + "; Tovra needs an X11 session";
}

DisplayServer display_server(const Session& session) {
  // Agrees with missing_display: Sway is chosen exactly when that function accepted the session
  // because of SWAYSOCK.
  return session.wayland_display && session.swaysock ? DisplayServer::Sway : DisplayServer::X11;
}

std::string unreachable_sway(const std::string& socket) {
  return "cannot reach sway at " + socket + " (SWAYSOCK); Tovra runs on sway or in an X11 session";
}

}  // namespace tovra::startup
