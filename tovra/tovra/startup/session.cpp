#include "tovra/startup/session.h"

#include <cstdlib>
#include <string_view>

namespace tovra::startup {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

Session read_session() {
  Session session;
  session.display = variable("DISPLAY");
  session.wayland = variable("WAYLAND_DISPLAY").has_value() ||
                    variable("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
  return session;
}

std::optional<std::string> missing_display(const Session& session) {
  if (session.display) return std::nullopt;
  if (session.wayland)
    return "this Wayland session has no X11 display (XWayland is not running); Tovra needs an X11 session";
  return "no X11 display: DISPLAY is not set; Tovra needs an X11 session";
}

std::string unreachable_display(const std::string& display) {
  return "cannot open the X11 display " + display + "; Tovra needs an X11 session";
}

std::optional<std::string> session_note(const Session& session) {
  if (!session.wayland || !session.display) return std::nullopt;
  return "this is a Wayland session: only the windows of X11 applications are listed";
}

}  // namespace tovra::startup
