#pragma once
// The desktop as the backend knows it: the root's EWMH properties and a record of every
// managed client.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tovra_linux/x11/clients/client.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {

struct Snapshot {
  bool window_manager = false;             // an EWMH window manager answers
  std::vector<xcb_window_t> clients;       // _NET_CLIENT_LIST, mapping order
  std::vector<xcb_window_t> stacking;      // _NET_CLIENT_LIST_STACKING, bottom to top
  bool clients_cut = false;                // the client list held more than kMaxClients ids
  xcb_window_t active = XCB_WINDOW_NONE;   // _NET_ACTIVE_WINDOW
  std::uint32_t current_desktop = 0;       // _NET_CURRENT_DESKTOP
  std::uint32_t desktop_count = 1;         // _NET_NUMBER_OF_DESKTOPS (at least 1)
  std::vector<std::string> desktop_names;  // _NET_DESKTOP_NAMES
  std::map<xcb_window_t, Client> by_id;    // every client that could be read

  const Client* find(xcb_window_t id) const;
  // True when the client shows on the current desktop (or on every desktop).
  bool on_current_desktop(const Client& client) const;
};

// The most desktops a window manager is believed to have: a larger count is taken as
// this many.
inline constexpr std::uint32_t kMaxDesktops = 64;

// The number of desktops a _NET_NUMBER_OF_DESKTOPS reply states, within [1, kMaxDesktops]
// (1 when there is no reply).
std::uint32_t desktop_count(const xcb_get_property_reply_t* reply);

// The most ids read of each client list. Any client can write the root's lists, and a
// desktop never has this many windows: a longer list is read only this far.
inline constexpr std::uint32_t kMaxClients = 1024;

// The root's part of the desktop (every field but `by_id`), asked for in one go: the
// requests are sent (and flushed) when it is made, the replies taken as they arrive.
// Without an EWMH window manager the client lists are empty. The ids are taken as the
// lists give them (at most kMaxClients of each); which of them are clients is for the
// reader to find out (client_windows).
class RootRead {
 public:
  explicit RootRead(Connection& connection);

  // Takes the replies that have arrived, waiting for none; true once all are in.
  bool arrived();
  // The root's part as the replies give it; a reply still on its way is waited for.
  Snapshot take();

 private:
  Connection* connection_;
  std::array<PendingProperty, 7> requests_;
  std::array<PropertyReply, 7> replies_;
};

}  // namespace tovra_linux::x11
