#pragma once
// Global modifiers and pointer motion from XInput 2 raw events on the root window. Raw
// events are seen whatever window has the focus and take nothing away from it: no grab
// is made, so every key still reaches the focused client. Raw pointer events are
// selected only while a pointer observer exists, so a pointer moving over a desktop at
// rest wakes nobody.
//
// Modifier state is followed from the raw key codes of the modifier keys (raw events
// carry no state), seeded from the pointer query when the first observer starts.
//
// Raw motion carries no pointer place either. The place of a relative device (a mouse, a
// touchpad, the XTEST pointer) is followed from its raw motion, the transformed and
// accelerated amounts the server moves the pointer by (PointerTrack). After a batch of
// events the place is handed on at once and the pointer queried, one query in flight;
// batches read while it is in flight are handed on with its reply, which corrects the
// place (pointer barriers, a screen's dead areas, motion of absolute devices or of
// devices not described yet) and includes their motion. Nothing waits.
#include <xcb/xinput.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"
#include "tovra_linux/x11/input/modifier_keys.h"
#include "tovra_linux/x11/input/pointer_track.h"

namespace tovra_linux::x11 {

class InputHub {
 public:
  explicit InputHub(Connection& connection);
  ~InputHub();
  InputHub(const InputHub&) = delete;
  InputHub& operator=(const InputHub&) = delete;

  // True when XInput 2.2 is there; without it the observers never fire.
  bool available() const { return connection_.extensions().xinput; }

  // Relays modifier changes (FlagsChanged) or pointer positions (PointerMoved) while the
  // returned observer lives. Null when XInput 2 is missing.
  std::unique_ptr<tovra_core::platform::Observer> observe_input(
      tovra_core::platform::InputMask mask, std::function<void(const tovra_core::platform::Input&)> handler);
  // Relays the Super (Command) state on every modifier key event.
  std::unique_ptr<tovra_core::platform::Observer> observe_modifiers(std::function<void(bool command)> handler);
  // The Super key is held now (one pointer query).
  bool command_held();

 private:
  class Registration;
  std::unique_ptr<tovra_core::platform::Observer> add(tovra_core::platform::InputMask mask,
                                                      std::function<void(const tovra_core::platform::Input&)> handler);
  void remove(std::uint64_t id);
  void start();
  // Selects the raw key events, and the raw pointer events when `pointer`.
  void select(bool pointer);
  // Selects the raw pointer events exactly while a pointer observer exists.
  void follow_pointer_observers();
  void on_event(const xcb_generic_event_t& event);
  void on_raw_key(const xcb_input_raw_key_press_event_t& raw, bool press);
  void on_raw_motion(const xcb_input_raw_motion_event_t& raw);
  void on_idle();
  // True while a pointer observer exists.
  bool pointer_wanted() const;
  // Sends a pointer query, replacing (and discarding) one in flight.
  void query_pointer();
  // Takes the pointer query's reply, if it has arrived, into the track.
  void take_pointer_reply();
  // Asks which devices move the pointer relatively, unless that is being asked already.
  void query_devices();
  void take_devices_reply();
  // Hands a pointer place to the pointer observers, unless it is the last one handed.
  void deliver(tovra_core::platform::Point point);

  Connection& connection_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool started_ = false;
  std::uint64_t listener_ = 0, idle_ = 0;
  std::map<std::uint8_t, ModifierKey> codes_;
  std::set<std::uint8_t> held_;
  tovra_core::platform::Modifiers seeded_;  // modifiers held before we started, by mask
  bool moved_ = false;
  Pending<xcb_query_pointer_cookie_t> pointer_query_;  // the pointer query in flight
  PointerTrack track_;
  std::map<std::uint16_t, bool> relative_;  // by device id: moves the pointer relatively
  Pending<xcb_input_xi_query_device_cookie_t> devices_query_;
  bool pointer_selected_ = false;
  std::optional<tovra_core::platform::Point> last_point_;  // the last one delivered
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, std::pair<tovra_core::platform::InputMask,
                                    std::function<void(const tovra_core::platform::Input&)>>>
      handlers_;
};

}  // namespace tovra_linux::x11
