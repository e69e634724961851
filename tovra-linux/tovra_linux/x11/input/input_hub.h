#pragma once
// Global modifiers and pointer motion from XInput 2 raw events on the root window. Raw
// events are seen whatever window has the focus and take nothing away from it: no grab
// is made, so every key still reaches the focused client. Raw pointer events are
// selected only while a pointer observer exists, so a pointer moving over a desktop at
// rest wakes nobody.
//
// Modifier state is followed from the raw key codes of the modifier keys (raw events
// carry no state), seeded from the pointer query when the first observer starts. Motion
// is coalesced: after a batch of raw pointer events the pointer is queried, one query in
// flight at a time, and its place is handed on when the reply arrives (nothing waits).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"
#include "tovra_linux/x11/input/modifier_keys.h"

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
  void on_idle();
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
  bool pointer_selected_ = false;
  std::optional<tovra_core::platform::Point> last_point_;  // the last one delivered
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, std::pair<tovra_core::platform::InputMask,
                                    std::function<void(const tovra_core::platform::Input&)>>>
      handlers_;
};

}  // namespace tovra_linux::x11
