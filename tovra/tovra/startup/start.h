#pragma once
// What the process does before the Qt application exists: answer the command line,
// choose the display server (sway or X11) and make sure it answers, and become the
// display's one Tovra or hand over to the one that runs.
#include <memory>
#include <optional>
#include <string>

#include "tovra/startup/session.h"
#include "tovra_linux/session_instance.h"

namespace tovra::startup {

struct Start {
  // Set when the process ends here with this status: 0 after --help, --version or a
  // hand-over to the running Tovra; 1 without a usable display server (after one
  // diagnostic line); 2 for an unknown argument.
  std::optional<int> exit_status;
  // Otherwise the display server to run on,
  DisplayServer server = DisplayServer::X11;
  // its socket for sway,
  std::string swaysock;
  // and the display's single-instance claim, which makes this process the display's
  // Tovra for as long as it holds it (null when it could not be had on sway).
  std::unique_ptr<tovra_linux::SessionInstance> instance;
};

// Runs the steps above in order; writes at most one diagnostic line when the start
// ends here, and the line of a displaced selection owner (displaced_text) when it goes on.
Start begin(int argc, char** argv);

// The text of the line for a sway session where the single-instance lock cannot be
// had (Tovra runs all the same).
std::string unclaimed_session_text();

// The text of the line for another program's window that held the display's selection
// and was no Tovra.
std::string displaced_text(std::uint32_t window);

// While it lives, a Qt application created now uses Qt's platform plugin for the
// display server (xcb on X11, wayland on sway), whatever QT_QPA_PLATFORM says (the
// panels must be windows of that server); afterwards the variable is as it was, so
// programs Tovra starts (the browser) see the user's own choice. On sway it also sets
// QT_WAYLAND_DISABLE_FIXED_POSITIONS for good (Qt reads it when the first window is
// made), so that each window keeps the position the program gives it.
class QtPlatform {
 public:
  explicit QtPlatform(DisplayServer server);
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace tovra::startup
