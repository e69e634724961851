#pragma once
// The program's own windows on sway (panels, preview, overlays): Qt's Wayland
// toplevels, which a client cannot place itself. sway places them by command: each is
// named by a title of its own (starting with kOwnTitlePrefix); rules sent once at start
// make every window of this process with such a title floating and unfocused when it
// maps; once sway shows it, it is made sticky (on every workspace) and borderless and
// put at its position with "move absolute position", which is sent again whenever the
// program moves it. Its size follows the client's own buffer, as sway does for
// floating windows.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/sway/session/sway_session.h"

namespace tovra_linux::sway {

// The start of the title of every window this service places.
inline constexpr const char* kOwnTitlePrefix = "tovra-own-";

class OwnWindows {
 public:
  // Sends the rules for this process's windows.
  explicit OwnWindows(SwaySession& session);
  ~OwnWindows();
  OwnWindows(const OwnWindows&) = delete;
  OwnWindows& operator=(const OwnWindows&) = delete;

  // Puts the window with this title (one of kOwnTitlePrefix) with its top-left corner
  // at `origin`, in layout coordinates: at once when sway shows it already, else as
  // soon as it maps. Only a changed position is sent again.
  void place(const std::string& title, tovra_core::platform::Point origin);
  // Forgets a window that was closed.
  void forget(const std::string& title);

 private:
  // How often one position is sent for one window before it is given up.
  static constexpr int kMostSends = 3;

  struct Placement {
    tovra_core::platform::Point wanted;
    bool set_up = false;  // made sticky and borderless
    int sends = 0;        // moves sent for `wanted`
  };
  // Sends the wanted position of every mapped window that the tree shows elsewhere.
  void settle();

  SwaySession& session_;
  std::uint64_t listener_ = 0;
  std::map<std::string, Placement> windows_;
};

}  // namespace tovra_linux::sway
