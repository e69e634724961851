#pragma once
// One managed client window as read from the server, and the pipelined read of many.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/x11/connection/connection.h"

namespace tovra_linux::x11 {

// _NET_WM_DESKTOP value of a window on every desktop.
inline constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// WM_STATE values (ICCCM).
inline constexpr std::uint32_t kWithdrawnState = 0;
inline constexpr std::uint32_t kNormalState = 1;
inline constexpr std::uint32_t kIconicState = 3;

struct Client {
  xcb_window_t id = 0;
  std::optional<std::int32_t> pid;     // _NET_WM_PID, else the X-Resource answer
  std::string title;                   // _NET_WM_NAME, else WM_NAME; valid UTF-8
  std::optional<std::string> net_name; // _NET_WM_NAME as read
  std::optional<std::string> icccm_name; // WM_NAME as read
  std::string instance;                // WM_CLASS, first string
  std::string class_name;              // WM_CLASS, second string
  std::string application_id;          // _GTK_APPLICATION_ID: the desktop entry's id
  std::vector<xcb_atom_t> types;       // _NET_WM_WINDOW_TYPE
  bool transient = false;              // has WM_TRANSIENT_FOR
  std::vector<xcb_atom_t> states;      // _NET_WM_STATE
  std::optional<std::uint32_t> desktop;  // _NET_WM_DESKTOP
  std::optional<std::uint32_t> wm_state; // WM_STATE
  std::array<std::uint32_t, 4> extents{};  // _NET_FRAME_EXTENTS: left, right, top, bottom
  std::vector<std::uint32_t> strut;    // _NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT
  std::vector<std::uint32_t> strut_partial;  // _NET_WM_STRUT_PARTIAL as read
  std::vector<std::uint32_t> strut_full;     // _NET_WM_STRUT as read
  tovra_core::platform::Frame area;    // the client area in root coordinates
  tovra_core::platform::Frame frame;   // the outer frame: the area grown by the extents

  bool has_state(xcb_atom_t state) const;
  bool has_type(xcb_atom_t type) const;
  // Works out the fields read from two sources (title, strut, frame) again, after a
  // change of any of them.
  void settle();
};

// Reads every given window in one sweep: all requests are sent before any reply is
// read. A window that vanished meanwhile is absent from the result; the order of the
// result follows `windows`.
std::vector<Client> read_clients(Connection& connection, std::span<const xcb_window_t> windows);

// The place of a client (its area in root coordinates), as distinct from its properties.
inline constexpr xcb_atom_t kPlace = XCB_ATOM_NONE;

// True for a property whose changes the client record follows (every property
// `read_clients` reads except _NET_WM_PID, which a client sets once before mapping).
bool is_followed(xcb_atom_t property, const Atoms& atoms);

// What of a client has changed: a followed property, or its place (kPlace).
using StaleFields = std::set<std::pair<xcb_window_t, xcb_atom_t>>;

// Reads again just what is stale, one request per property (two for a place), all sent
// before any reply is read, and updates the records in place. A window without a record
// is skipped; one that vanished keeps its record as it was (its removal from the client
// list follows).
void update_clients(Connection& connection, std::map<xcb_window_t, Client>& clients, const StaleFields& stale);

}  // namespace tovra_linux::x11
