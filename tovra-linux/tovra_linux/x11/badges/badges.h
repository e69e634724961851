#pragma once
// Unread-count badges from the session bus: applications send the LauncherEntry signal
// com.canonical.Unity.LauncherEntry.Update(s app_uri, a{sv} properties) with app_uri
// "application://<id>.desktop". A badge lives until its application sends another
// update or its sender leaves the bus.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <systemd/sd-bus.h>

#include "tovra_core/runtime/loop.h"


namespace tovra_linux::x11 {

// One application's badge as the signals left it.
struct LauncherEntry {
  std::string sender;                 // unique bus name of the last sender
  std::optional<std::int64_t> count;  // "count"
  bool count_visible = false;         // "count-visible"
};

// The desktop id of an app_uri ("application://xterm.desktop" → "xterm"); absent for
// any other form.
std::optional<std::string> desktop_id_of(const std::string& app_uri);

// Applies the properties of an Update signal to `entry`; the message must be positioned
// at its a{sv} dictionary. "count" of any integer type and a boolean "count-visible"
// are taken; other members, and values of other types, are skipped. Reading stops at
// the first member the message cannot give, keeping what was read before it.
void read_launcher_properties(sd_bus_message* message, LauncherEntry& entry);

// The badge text of an entry: the count in decimal while it is visible and not 0.
std::optional<std::string> badge_text(const LauncherEntry& entry);

class Badges {
 public:
  // Resolves a desktop id to the desktop entry's path, the key of the badge map.
  using Resolve = std::function<std::optional<std::string>(const std::string& id)>;

  // Connects to the session bus and reads it through `loop`. Without a session bus
  // the map stays empty.
  Badges(tovra_core::runtime::Loop& loop, Resolve resolve);
  ~Badges();
  Badges(const Badges&) = delete;
  Badges& operator=(const Badges&) = delete;

  bool connected() const { return bus_ != nullptr; }
  // Desktop entry path → badge text.
  std::map<std::string, std::string> badges() const;
  // Reads what the bus has for us now (the loop does this when the bus is readable).
  void process();

 private:
  static int on_update(sd_bus_message* message, void* self, sd_bus_error* error);
  static int on_owner_changed(sd_bus_message* message, void* self, sd_bus_error* error);

  tovra_core::runtime::Loop& loop_;
  Resolve resolve_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* update_slot_ = nullptr;
  sd_bus_slot* owner_slot_ = nullptr;
  tovra_core::runtime::WatchId watch_ = 0;
  std::map<std::string, LauncherEntry> entries_;  // by desktop id
};

}  // namespace tovra_linux::x11
