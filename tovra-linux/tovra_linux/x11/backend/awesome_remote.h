#pragma once
// awesome's own way to take a window out of its maximized state. awesome 4.3 acts on a
// _NET_WM_STATE message only when the value it computes is "on": a removal of the
// maximized states changes nothing, a toggle computes "maximized" again, and a maximized
// client's ConfigureRequest is ignored. Its remote interface on the session bus
// (org.awesomewm.awful.Remote.Eval, which awesome loads by default) runs a Lua chunk
// inside the manager; through it the one client is un-maximized, after which awesome
// publishes the new _NET_WM_STATE and takes geometry requests as for any floating client.
//
// Only our own fixed chunk is ever sent, with nothing but an integer window id
// formatted into it (see unmaximize_chunk).
#include <xcb/xcb.h>

#include <string>

#include "tovra_core/runtime/loop.h"
#include "tovra_linux/portal/bus.h"

namespace tovra_linux::x11 {

// The Lua chunk that takes every maximized state off the client of `window`, and does
// nothing when awesome has no such client.
std::string unmaximize_chunk(xcb_window_t window);

class AwesomeRemote {
 public:
  // Connects to the session bus ("" for the user's, else a D-Bus address); its answers
  // are read through `loop` (null: read at the next `unmaximize`). Without a bus every
  // `unmaximize` is refused.
  AwesomeRemote(tovra_core::runtime::Loop* loop, const std::string& address = {});
  ~AwesomeRemote();
  AwesomeRemote(const AwesomeRemote&) = delete;
  AwesomeRemote& operator=(const AwesomeRemote&) = delete;

  bool connected() const { return bus_ != nullptr; }
  // Sends the chunk that un-maximizes `window`, not waiting for the answer: the new state
  // shows in the window's _NET_WM_STATE. False when there is no bus to send it on. The
  // first failure (no bus, awesome's name not on it, an error answer) is one diagnostic
  // line; later ones are silent.
  bool unmaximize(xcb_window_t window);
  // Reads what the bus has for us now (the loop does this when the bus is readable).
  void process();

 private:
  static int on_answer(sd_bus_message* message, void* self, sd_bus_error* error);
  // Writes the diagnostic line about a failure, the first time only.
  void report(const std::string& why);

  tovra_core::runtime::Loop* loop_;
  portal::Bus bus_;
  tovra_core::runtime::WatchId watch_ = 0;
  bool reported_ = false;
};

}  // namespace tovra_linux::x11
