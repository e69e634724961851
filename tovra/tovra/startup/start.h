#pragma once
// What the process does before the Qt application exists: answer the command line,
// make sure there is an X11 display, and become the display's one Tovra or hand over
// to the one that runs.
#include <memory>
#include <optional>
#include <string>

#include "tovra_linux/x11/instance/instance.h"

namespace tovra::startup {

struct Start {
  // Set when the process ends here with this status: 0 after --help, --version or a
  // hand-over to the running Tovra; 1 without a usable X11 display (after one
  // diagnostic line); 2 for an unknown argument.
  std::optional<int> exit_status;
  // Otherwise this process is the display's Tovra for as long as it holds this.
  std::unique_ptr<tovra_linux::x11::Instance> instance;
};

// Runs the steps above in order; writes at most one diagnostic line when the start
// ends here; when it goes on, the line of a displaced selection owner (displaced_text)
// and the note of a Wayland session with XWayland, each when it applies.
Start begin(int argc, char** argv);

// The text of the line for another program's window that held the display's selection
// and was no Tovra.
std::string displaced_text(std::uint32_t window);

// While it lives, a Qt application created now uses Qt's X11 platform, whatever
// QT_QPA_PLATFORM says (the panels must be X11 windows); afterwards the variable is as
// it was, so programs Tovra starts (the browser) see the user's own choice.
class X11QtPlatform {
 public:
  X11QtPlatform();
  ~X11QtPlatform();
  X11QtPlatform(const X11QtPlatform&) = delete;
  X11QtPlatform& operator=(const X11QtPlatform&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace tovra::startup
