/*
 * Turns system events into the core's Input values and relays them to one handler. input_of
 * decides which events matter. InputObserver::create installs a global and a local monitor around
 * one shared handler and keeps whichever monitors the system grants. The destructor removes only
 * the monitors that were kept.
 */
#include "tovra_macos/input/input.h"

#include "tovra_macos/screen/screen.h"

namespace tovra_macos::input {

Modifiers modifiers_of(std::uint64_t flags) {
  return Modifiers{(flags & control_flag) != 0, (flags & option_flag) != 0, (flags & shift_flag) != 0,
                   (flags & command_flag) != 0};
}

std::optional<Input> input_of(const system::NsEvent& event) {
  switch (event.type) {
    case mouse_moved:
    case left_mouse_dragged:
    case right_mouse_dragged:
    case other_mouse_dragged:
      // Moves and drags take the location from the screen module, not from the event; without a
      // location the event is dropped.
      if (auto at = screen::pointer_location()) return Input{*at};
      return std::nullopt;
    case flags_changed:
      return Input{modifiers_of(event.modifier_flags)};
    default:
      return std::nullopt;
  }
}

std::unique_ptr<InputObserver> InputObserver::create(std::uint64_t mask, std::function<void(const Input&)> handler) {
  // The handler is shared so that both monitor closures call one function object and keep it alive
  // between them.
  auto shared = std::make_shared<std::function<void(const Input&)>>(std::move(handler));
  auto global = system::ns_event_add_global_monitor(mask, [shared](const system::NsEvent& event) {
    if (auto input = input_of(event)) (*shared)(*input);
  });
  auto local = system::ns_event_add_local_monitor(mask, [shared](const system::NsEvent& event) {
    if (auto input = input_of(event)) (*shared)(*input);
    // Returning the event unchanged lets it continue to the program as usual.
    return std::optional<system::NsEvent>(event);
  });
  if (!global && !local) return nullptr;
  return std::unique_ptr<InputObserver>(new InputObserver(std::move(global), std::move(local)));
}

InputObserver::~InputObserver() {
  if (global_) system::ns_event_remove_monitor(global_);
  if (local_) system::ns_event_remove_monitor(local_);
}

}  // namespace tovra_macos::input
