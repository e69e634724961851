/*
 * Watches the Command key with global and local flags-changed monitors that report the Command bit
 * to one shared handler. It also reads the current modifier state on demand.
 */
#include "tovra_macos/modifiers/modifier_observer.h"

namespace tovra_macos::modifiers {

ModifierObserver::ModifierObserver(std::function<void(bool command)> handler) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(handler));
  // A monitor is kept only when the system returns one, so monitor_count is zero, one or two.
  if (auto global = system::ns_event_add_global_monitor(flags_changed_mask, [shared](const system::NsEvent& event) {
        (*shared)((event.modifier_flags & command_flag) != 0);
      }))
    monitors_.push_back(std::move(global));
  if (auto local = system::ns_event_add_local_monitor(flags_changed_mask, [shared](const system::NsEvent& event) {
        (*shared)((event.modifier_flags & command_flag) != 0);
        return std::optional<system::NsEvent>(event);
      }))
    monitors_.push_back(std::move(local));
}

ModifierObserver::~ModifierObserver() {
  for (const auto& m : monitors_) system::ns_event_remove_monitor(m);
}

bool command_held() { return (system::ns_event_modifier_flags() & command_flag) != 0; }

}  // namespace tovra_macos::modifiers
