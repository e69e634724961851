#pragma once
// Owning holders for sd-bus objects and a connection helper.
#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace tovra_linux::portal {

struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct SlotDeleter {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};

using Bus = std::unique_ptr<sd_bus, BusDeleter>;
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;
using Slot = std::unique_ptr<sd_bus_slot, SlotDeleter>;

// An sd_bus_error that frees itself.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error); }
  bool is(const char* name) const { return sd_bus_error_has_name(&error, name) != 0; }
};

// Connects to the bus at `address` (a D-Bus address such as "unix:path=/run/bus"), or to
// the user's session bus when it is empty. Null when there is no such bus or the
// connection fails.
Bus connect(const std::string& address);

}  // namespace tovra_linux::portal
