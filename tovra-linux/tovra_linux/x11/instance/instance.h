#pragma once
// One Tovra per X display. The running program owns the selection "_TOVRA_INSTANCE"
// through an unmapped window of a connection of its own, so the X server gives the
// selection up when that connection closes, however the process ends (a crashed or
// killed Tovra never blocks the next start). A later start on the same display finds
// the owner, sends it a "_TOVRA_SHOW_SETTINGS" client message and ends.
//
// Any client can take a selection, so the owner is not trusted to be a Tovra: a Tovra's
// window carries the property "_TOVRA_INSTANCE" naming itself, and the root carries the
// same property naming that window. A later start hands over to the owner when it is so
// marked, else to the window the root names when that one is (a Tovra whose selection
// another client took), else it takes the selection itself, from whoever holds it. The
// running Tovra takes its selection back whenever another client takes it.
//
// Checking for an owner and taking the selection happen under a server grab, so two
// starts at the same moment never both become the owner.
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tovra_core/runtime/loop.h"
#include "tovra_linux/session_instance.h"

namespace tovra_linux::x11 {

class Instance;

// What `Instance::claim` found.
struct Claim {
  // Set when this process is now the display's Tovra.
  std::unique_ptr<Instance> instance;
  // True when another Tovra runs on the display and has been sent the request.
  bool handed_over = false;
  // With `instance`: the window of another program that held the selection and lost it
  // to this claim (it was no Tovra).
  std::optional<xcb_window_t> displaced;
  // Neither: no X server answered on the display (`instance` empty, `handed_over` false).
};

class Instance final : public SessionInstance {
 public:
  // Connects to `display` (empty: $DISPLAY) and either takes the selection or hands over
  // to the Tovra that holds it. The request is processed by the X server before this
  // returns; if the owner vanishes meanwhile, the claim is tried again.
  static Claim claim(const std::string& display = {});

  // Closes the connection, which gives the selection up.
  ~Instance() override;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // `attach` (SessionInstance) reads the connection through the loop. A lost connection
  // is dropped silently (the desktop backend reports the X server's loss); the calls
  // then stop.


  // Reads every waiting event and returns how many requests arrived. Other events are
  // answered or ignored: a selection request is refused, as the selection carries no data;
  // a selection taken by another client is taken back at once (at most
  // `max_retakes_per_second` times a second, so a client that keeps taking it never
  // makes the two spin; the root's mark still leads later starts here meanwhile).
  int take_requests() override;
  static constexpr int max_retakes_per_second = 20;

  // The window that owns the selection.
  xcb_window_t window() const { return window_; }
  // The connection's descriptor: readable when something arrived for `take_requests`.
  int descriptor() const override { return xcb_get_file_descriptor(connection_); }

 private:
  Instance(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection, xcb_atom_t request);
  // Takes the selection back after another client took it (see take_requests).
  void retake();
  bool lost() const override { return xcb_connection_has_error(connection_) != 0; }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t selection_;
  xcb_atom_t request_;
  std::chrono::steady_clock::time_point retake_second_{};
  int retakes_ = 0;
  bool retake_reported_ = false;
};

}  // namespace tovra_linux::x11
