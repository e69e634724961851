/*
 * Opens a D-Bus connection: the user's session bus for an empty address, otherwise a bus client
 * started at the given address.
 */
#include "tovra_linux/portal/bus.h"

namespace tovra_linux::portal {

Bus connect(const std::string& address) {
  sd_bus* raw = nullptr;
  if (address.empty()) {
    if (sd_bus_open_user(&raw) < 0) return nullptr;
    return Bus(raw);
  }
  if (sd_bus_new(&raw) < 0) return nullptr;
  // Owning the bus before configuring it lets each failure below release it through BusDeleter.
  Bus bus(raw);
  if (sd_bus_set_address(raw, address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 ||
      sd_bus_start(raw) < 0) {
    return nullptr;
  }
  return bus;
}

}  // namespace tovra_linux::portal
