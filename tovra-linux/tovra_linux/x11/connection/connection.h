#pragma once
// The backend's own connection to the X server: opened from a display name, read on the
// main thread through the runtime's loop, with its atoms and extension facts.
//
// Event reading: the loop calls `drain` when the connection's descriptor is readable;
// `drain` hands every queued event to the listeners, those read while it worked by one
// more drain posted to the loop (so the work the first ones posted runs in between). A
// blocking reply read can pull events into libxcb's queue without the descriptor
// becoming readable again, so every code path that reads replies calls `replies_read`,
// which posts one more drain.
//
// Errors come in tiers: BadWindow, BadMatch and BadDrawable on a client mean the window
// vanished or is not viewable and are ignored; any other error is one diagnostic line; a
// lost connection is one diagnostic line and ends the program's loop with status 1.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tovra_core/runtime/loop.h"
#include "tovra_linux/x11/connection/atoms.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

// Extension facts learnt once at connect time.
struct Extensions {
  bool randr = false;             // RandR 1.5 monitors
  std::uint8_t randr_event = 0;   // first event code of RandR
  bool xinput = false;            // XInput 2.2
  std::uint8_t xinput_opcode = 0; // major opcode of XInput, found in generic events
  bool composite = false;
  bool shm = false;
  bool res = false;               // X-Resource 1.2 client ids
};

// Error codes that mean "the window is gone or not viewable".
inline constexpr std::uint8_t kBadWindow = 3;
inline constexpr std::uint8_t kBadMatch = 8;
inline constexpr std::uint8_t kBadDrawable = 9;

// True for the errors that only say a window vanished between two requests.
bool is_vanishing(std::uint8_t error_code);

class Connection {
 public:
  using Listener = std::function<void(const xcb_generic_event_t&)>;

  // Connects to `display` (empty: $DISPLAY). Absent when no server answers.
  static std::unique_ptr<Connection> open(const std::string& display = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_connection_t* get() const { return connection_; }
  xcb_window_t root() const { return screen_->root; }
  xcb_screen_t* screen() const { return screen_; }
  int screen_number() const { return screen_number_; }
  const Atoms& atoms() const { return atoms_; }
  const Extensions& extensions() const { return extensions_; }
  // The latest server timestamp seen in an event (0 before any).
  xcb_timestamp_t last_time() const { return last_time_; }

  // Starts reading events through `loop`: the descriptor is watched, and a lost server
  // ends the loop with status 1. Without a call to `attach`, events are read only when
  // `drain` is called.
  void attach(tovra_core::runtime::Loop& loop);
  // The loop given to `attach`; null before.
  tovra_core::runtime::Loop* loop() const { return loop_; }

  // Hands every event waiting on the connection to the listeners, in order; once attached
  // to a loop, those read while it did so are handed on by a drain it posts. Returns
  // false once the connection is lost (after reporting it once).
  bool drain();

  // To be called after reading replies, or after queueing requests: posts one drain to
  // the loop (which first writes out every queued request, in one write) so that events
  // pulled into libxcb's queue meanwhile are not left there. Without a loop it writes the
  // requests out at once.
  void replies_read();

  // Listeners see every event except error events; returns an id for `remove_listener`.
  std::uint64_t add_listener(Listener listener);
  void remove_listener(std::uint64_t id);

  // Called after each drain, whether it delivered events or only read replies that
  // arrived (for coalesced work, and for replies collected without waiting).
  std::uint64_t add_idle(std::function<void()> idle);

  // Sends a client message to the root window the way pagers do (source indication
  // and masks of the EWMH), and flushes.
  void send_root_message(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                         std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0);

  // True once the connection has failed.
  bool lost() const;

  // A full round trip: every request sent before has been processed when it returns.
  void sync();

 private:
  Connection(xcb_connection_t* connection, int screen_number);
  void dispatch(const xcb_generic_event_t& event);
  void report_lost();

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  int screen_number_ = 0;
  Atoms atoms_;
  Extensions extensions_;
  xcb_timestamp_t last_time_ = 0;
  tovra_core::runtime::Loop* loop_ = nullptr;
  tovra_core::runtime::WatchId watch_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool drain_posted_ = false;
  Reply<xcb_generic_event_t> held_event_;  // read, not yet handed on: the next drain's first
  bool lost_reported_ = false;
  std::uint64_t next_listener_ = 1;
  std::map<std::uint64_t, Listener> listeners_;
  std::map<std::uint64_t, std::function<void()>> idles_;
};

}  // namespace tovra_linux::x11
