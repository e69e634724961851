#pragma once
// One managed client window as read from the server, and the pipelined read of many.
//
// A client is read in two sweeps. The first holds what the model lists and what tells a
// window's place and Spaces (pid, titles, class, application id, type, state, desktop,
// WM_STATE, frame extents, geometry and origin); the model hears of a new window as soon
// as its replies are in. The second holds what only placement, the hold and the screens
// use (struts, allowed actions, size hints, the tiling managers' marks); it is sent at the
// end of the turn that read the first and applied, without a wait, when its replies
// arrive (FieldReads).
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <deque>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

// _NET_WM_DESKTOP value of a window on every desktop.
inline constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// WM_STATE values (ICCCM).
inline constexpr std::uint32_t kWithdrawnState = 0;
inline constexpr std::uint32_t kNormalState = 1;
inline constexpr std::uint32_t kIconicState = 3;
// Window gravities (ICCCM): the corner of the frame a requested position names.
inline constexpr std::uint32_t kNorthWestGravity = 1;
inline constexpr std::uint32_t kStaticGravity = 10;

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
  std::vector<xcb_atom_t> states;      // _NET_WM_STATE
  std::optional<std::uint32_t> desktop;  // _NET_WM_DESKTOP
  std::optional<std::uint32_t> wm_state; // WM_STATE
  std::array<std::uint32_t, 4> extents{};  // _NET_FRAME_EXTENTS: left, right, top, bottom
  bool extents_announced = false;      // the window manager set _NET_FRAME_EXTENTS
  std::vector<std::uint32_t> strut;    // _NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT
  std::vector<std::uint32_t> strut_partial;  // _NET_WM_STRUT_PARTIAL as read
  std::vector<std::uint32_t> strut_full;     // _NET_WM_STRUT as read
  std::vector<xcb_atom_t> allowed;     // _NET_WM_ALLOWED_ACTIONS
  std::uint32_t gravity = kNorthWestGravity;  // WM_NORMAL_HINTS win_gravity
  bool tiling = false;                 // HLWM_TILING_WINDOW: herbstluftwm tiles it
  bool floating = false;               // I3_FLOATING_WINDOW: i3 floats it
  tovra_core::platform::Frame area;    // the client area in root coordinates
  std::uint32_t border = 0;            // the client's own border width, as the server has it
  tovra_core::platform::Frame frame;   // the outer frame: the area grown by the extents
  // The second sweep's fields (struts, allowed actions, gravity, tiling marks) are in.
  // Until then they hold their defaults: no strut, every action allowed, north-west
  // gravity, neither tiled nor floating. The session's readers of them see those
  // defaults (the window under a point, the screens), except a placement, which waits
  // for them (the gravity decides where the window lands).
  bool rest_read = false;

  bool has_state(xcb_atom_t state) const;
  bool has_type(xcb_atom_t type) const;
  bool allows(xcb_atom_t action) const;
  // Works out the fields read from two sources (title, strut, frame) again, after a
  // change of any of them.
  void settle();
  // Takes the second sweep's fields (and whether they were read) from an older record of
  // the same window, for a record read again in the first sweep only.
  void keep_rest(const Client& older);
};

// The ids of `windows` that can be managed clients, in their order, each once: not
// `root`, and naming an existing input-output window that is not override-redirect (a
// menu, a tooltip or a panel of ours is never a client, whoever lists it). One request
// per id, all sent before any reply is read.
std::vector<xcb_window_t> client_windows(Connection& connection, std::span<const xcb_window_t> windows);

// Reads the first sweep of every given window: all requests are sent (and flushed once)
// before any reply is read, and the replies are taken in order. A window that vanished
// meanwhile is absent from the result; the order of the result follows `windows`. Where
// the window manager announces no frame extents (i3), they are taken from where the
// client lies in its frame: its ancestor just below the root (one more sweep per level
// of the window tree). The records come back with `rest_read` false: FieldReads::send_rest
// reads the rest.
std::vector<Client> read_clients(Connection& connection, std::span<const xcb_window_t> windows);

// The place of a client (its area in root coordinates), as distinct from its properties.
inline constexpr xcb_atom_t kPlace = XCB_ATOM_NONE;

// True for a property whose changes the client record follows (every property of the two
// sweeps except _NET_WM_PID, which a client sets once before mapping).
bool is_followed(xcb_atom_t property, const Atoms& atoms);

// What of a client has changed: a followed property, or its place (kPlace).
using StaleFields = std::set<std::pair<xcb_window_t, xcb_atom_t>>;

// The reads of stale fields, sent at once and applied as their replies arrive: one
// request per property, two for a place. Nothing here waits for a reply, so a server
// that is grabbed by another client, or slow, holds up no caller.
class FieldReads {
 public:
  explicit FieldReads(Connection& connection) : connection_(connection) {}

  // Sends a read of every stale field (and flushes).
  void send(const StaleFields& stale);
  // Sends the second sweep of each window (and flushes): a read of each of its fields,
  // the last of which marks the record's rest as read when applied.
  void send_rest(std::span<const xcb_window_t> windows);

  // Applies, in order, every read whose replies have arrived to its record in `clients`
  // and calls `applied(client, field, sweep)` after each (`sweep`: the read belongs to a
  // second sweep rather than to an event); stops at the first that is still on its way.
  // A window without a record is skipped; one that vanished keeps its record as it was
  // (its removal from the client list follows).
  template <class Applied>
  void collect(std::map<xcb_window_t, Client>& clients, Applied applied) {
    while (!reads_.empty() && arrived(reads_.front())) {
      Read read = std::move(reads_.front());
      reads_.pop_front();
      auto found = clients.find(read.window);
      if (found == clients.end()) continue;
      if (apply(read, found->second)) applied(found->second, read.field, read.sweep != Sweep::None);
    }
  }

  // True while reads are on their way.
  bool waiting() const { return !reads_.empty(); }
  // True while a read of this field of this window is on its way.
  bool pending(xcb_window_t window, xcb_atom_t field) const {
    return std::any_of(reads_.begin(), reads_.end(), [&](const Read& r) { return r.window == window && r.field == field; });
  }

  // Forgets the reads on their way (their replies are dropped when they come).
  void clear() { reads_.clear(); }
  // Forgets the reads of one field on their way: an event has just said its value, and
  // a reply sent before that event would undo it.
  void forget(xcb_window_t window, xcb_atom_t field) {
    std::erase_if(reads_, [&](const Read& r) { return r.window == window && r.field == field; });
  }

 private:
  // Whether a read belongs to a second sweep, and whether it is the window's last one.
  enum class Sweep : std::uint8_t { None, Part, Last };
  struct Read {
    xcb_window_t window = 0;
    xcb_atom_t field = kPlace;
    Sweep sweep = Sweep::None;
    // The requests (the second only for a place), held until their replies arrive; a
    // reply is null when the request failed (the window vanished).
    std::array<Pending<xcb_void_cookie_t>, 2> requests;
    std::array<Reply<void>, 2> replies;
  };
  bool arrived(Read& read);
  // Applies the read's replies; false when the window vanished (nothing changed).
  bool apply(Read& read, Client& client);

  Connection& connection_;
  std::deque<Read> reads_;
};

}  // namespace tovra_linux::x11
