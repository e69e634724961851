#pragma once
// The program's own windows (panels, previews, overlays), told apart by their window
// ids. Every X connection creates windows with ids from its own range (its resource
// base and mask), and the X server knows which process opened each connection
// (X-Resource). A window whose id lies in the range of a connection this process opened
// is ours; _NET_WM_PID is not asked, since any client can set it to our pid.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

// One connection's range of ids.
struct IdRange {
  std::uint32_t base = 0;
  std::uint32_t mask = 0;
  bool contains(std::uint32_t id) const { return (id & ~mask) == base; }
  friend bool operator==(const IdRange&, const IdRange&) = default;
};

class OwnWindows {
 public:
  // Starts with the range of `connection` itself, then learns the others of process
  // `pid` (one round trip).
  OwnWindows(Connection& connection, std::int32_t pid);

  // True when the window was created by one of our connections.
  bool contains(xcb_window_t window) const;
  // True when the window is ours: in one of our ranges or, only while the server cannot
  // tell the ranges of our other connections (see `exact`), when it claims our pid.
  bool owns(xcb_window_t window, std::optional<std::int32_t> claimed_pid) const;

  // Asks the server again for the connections of our process (one round trip), to learn
  // a connection opened since. Without X-Resource (or for a remote display, whose
  // clients have no known process) only our own connection's range is known.
  void refresh();

  // Whether the server told the ranges of our other connections; when false, only the
  // pid a window claims can tell the toolkit's windows from others'.
  bool exact() const { return exact_; }

  const std::vector<IdRange>& ranges() const { return ranges_; }

 private:
  Connection& connection_;
  std::int32_t pid_;
  std::vector<IdRange> ranges_;
  bool exact_ = false;
};

}  // namespace tovra_linux::x11
