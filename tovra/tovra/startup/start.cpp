/*
 * Decides at startup whether this process answers and exits, hands over to a running Tovra, or
 * runs itself, and on which display server. begin() works through the command line, the session
 * check, a sway connection test and the single-instance claim. It returns either an exit status or
 * the claimed instance. QtPlatform then sets QT_QPA_PLATFORM for the chosen server and puts back
 * the previous value when destroyed.
 */
#include "tovra/startup/start.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tovra/startup/command_line.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/sway/instance/instance.h"
#include "tovra_linux/sway/ipc/ipc_socket.h"
#include "tovra_linux/x11/instance/instance.h"

namespace tovra::startup {
namespace {

constexpr int status_handed_over = 0;
constexpr int status_no_display = 1;
constexpr const char* qt_platform_variable = "QT_QPA_PLATFORM";
constexpr const char* qt_x11_platform = "xcb";
constexpr const char* qt_wayland_platform = "wayland";
constexpr const char* qt_wayland_positions_variable = "QT_WAYLAND_DISABLE_FIXED_POSITIONS";

}  // namespace

std::string displaced_text(std::uint32_t window) {
  char id[16];
  // "0x%x" of a 32-bit id needs at most 10 characters plus the NUL, which fits in 16.
  std::snprintf(id, sizeof id, "0x%x", window);
  return std::string("another program (window ") + id +
         ") held the display's Tovra selection but is no Tovra; Tovra starts and takes it";
}

std::string unclaimed_session_text() {
  return "cannot keep the session's Tovra lock in XDG_RUNTIME_DIR; Tovra starts, and a later start will not hand "
         "over to it";
}

Start begin(int argc, char** argv) {
  Start start;
  // argv[0] is the program name and is skipped; when argc is 0 the list is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The optional is tested for presence, so an answered request with status 0 still returns here.
  if ((start.exit_status = answer(parse_command_line(arguments)))) return start;

  const Session session = read_session();
  if (auto missing = missing_display(session)) {
    tovra_core::diagnose(*missing);
    start.exit_status = status_no_display;
    return start;
  }
  start.server = display_server(session);
  if (start.server == DisplayServer::Sway) {
    start.swaysock = *session.swaysock;
    // A connection attempt checks that sway answers before any claim is made.
    if (!tovra_linux::sway::IpcSocket::connect(start.swaysock)) {
      tovra_core::diagnose(unreachable_sway(start.swaysock));
      start.exit_status = status_no_display;
      return start;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // A missing variable becomes an empty string.
    auto claim = tovra_linux::sway::Instance::claim(runtime ? runtime : "", display ? display : "");
    if (claim.handed_over) {
      start.exit_status = status_handed_over;
    } else if (claim.instance) {
      start.instance = std::move(claim.instance);
    } else {
      // On sway, a failed claim is reported but the start continues without an instance.
      tovra_core::diagnose(unclaimed_session_text());
    }
    return start;
  }
  auto claim = tovra_linux::x11::Instance::claim(*session.display);
  if (claim.handed_over) {
    start.exit_status = status_handed_over;
    return start;
  }
  // On X11, a claim that neither handed over nor produced an instance is reported as an
  // unreachable display, and the start ends with status 1.
  if (!claim.instance) {
    tovra_core::diagnose(unreachable_display(*session.display));
    start.exit_status = status_no_display;
    return start;
  }
  if (claim.displaced) tovra_core::diagnose(displaced_text(*claim.displaced));
  start.instance = std::move(claim.instance);
  return start;
}

QtPlatform::QtPlatform(DisplayServer server) {
  // Saves any prior value so the destructor can restore it, or unset the variable when there was
  // none.
  if (const char* value = std::getenv(qt_platform_variable)) previous_ = value;
  ::setenv(qt_platform_variable, server == DisplayServer::Sway ? qt_wayland_platform : qt_x11_platform, 1);
  // Qt's Wayland windows keep the position the program gives them (which sway is then
  // told), instead of all reporting the screen's corner.
  if (server == DisplayServer::Sway) ::setenv(qt_wayland_positions_variable, "1", 1);
}

QtPlatform::~QtPlatform() {
  if (previous_) {
    ::setenv(qt_platform_variable, previous_->c_str(), 1);
  } else {
    ::unsetenv(qt_platform_variable);
  }
}

}  // namespace tovra::startup
