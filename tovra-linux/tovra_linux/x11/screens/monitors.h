#pragma once
// The monitors of the X screen: RandR 1.5 monitors, else the active CRTCs, else the root
// window as one monitor.
#include <xcb/randr.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

struct Monitor {
  std::uint32_t id = 0;   // the monitor's name atom (or CRTC id): stable while the server runs
  std::string name;       // the monitor's name, e.g. "DP-1"; "screen" on Xvfb
  tovra_core::platform::Frame frame;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The RandR request for the monitors, sent ahead so that read_monitors finds its answer
// in; an empty holder without RandR 1.5.
using MonitorsAsked = Pending<xcb_randr_get_monitors_cookie_t>;
MonitorsAsked ask_monitors(Connection& connection);

// Names of RandR monitors by their atom: an atom keeps its name while the server runs.
using MonitorNames = std::map<std::uint32_t, std::string>;

// The active monitors, the primary one first, one per area (of monitors with the same
// frame only the first is kept); never empty on a live connection (the root window
// stands in when RandR gives nothing). Takes the answer to `asked` when given, else asks
// now; the names of monitors not in `names` are asked for and added.
std::vector<Monitor> read_monitors(Connection& connection, MonitorNames& names, MonitorsAsked asked = {});

// The index of the monitor that holds the centre of `frame`, else the one it overlaps
// most, else 0. `monitors` must not be empty.
std::size_t monitor_of(const std::vector<Monitor>& monitors, const tovra_core::platform::Frame& frame);

}  // namespace tovra_linux::x11
