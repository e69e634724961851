/*
 * Keeps launcher entries by desktop id: on_update fills them as Update signals arrive, and
 * on_owner_changed prunes them when a sender leaves the bus. Both callbacks run inside process(),
 * which the loop calls when the bus descriptor is readable. badges() turns the entries into text
 * keyed by desktop entry path through the resolve callback.
 */
#include "tovra_linux/x11/badges/badges.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace tovra_linux::x11 {
namespace {

constexpr std::string_view kScheme = "application://";
constexpr std::string_view kSuffix = ".desktop";

// Reads an integer of any D-Bus integer type from the variant the message is in.
std::optional<std::int64_t> read_integer(sd_bus_message* m, char type) {
  switch (type) {
    // Each case reads into a variable of the exact width its type code names, because read_basic
    // writes that many bytes, and then widens it to int64.
    case 'y': { std::uint8_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 'n': { std::int16_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 'q': { std::uint16_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 'i': { std::int32_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 'u': { std::uint32_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 'x': { std::int64_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return v; break; }
    case 't': { std::uint64_t v; if (sd_bus_message_read_basic(m, type, &v) >= 0) return std::int64_t(v); break; }
    default: break;
  }
  // A failed read or an unknown type code gives nullopt, which read_launcher_properties answers by
  // skipping the value.
  return std::nullopt;
}

}  // namespace

std::optional<std::string> desktop_id_of(const std::string& app_uri) {
  std::string_view uri = app_uri;
  if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  if (uri.size() > kSuffix.size() && uri.substr(uri.size() - kSuffix.size()) == kSuffix)
    uri.remove_suffix(kSuffix.size());
  if (uri.empty()) return std::nullopt;
  return std::string(uri);
}

std::optional<std::string> badge_text(const LauncherEntry& entry) {
  // A missing count, a count of 0, or count-visible false hides the badge; a negative count is
  // shown, for example "-3".
  if (!entry.count_visible || !entry.count || *entry.count == 0) return std::nullopt;
  return std::to_string(*entry.count);
}

Badges::Badges(tovra_core::runtime::Loop& loop, Resolve resolve) : loop_(loop), resolve_(std::move(resolve)) {
  // On failure the bus stays null and no match or fd watch is installed; process() and connected()
  // then see the null.
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;
    return;
  }
  // Installed with one round trip each at start, so that no update sent after this
  // returns is missed.
  sd_bus_match_signal(bus_, &update_slot_, nullptr, nullptr, "com.canonical.Unity.LauncherEntry", "Update",
                      &Badges::on_update, this);
  sd_bus_match_signal(bus_, &owner_slot_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "NameOwnerChanged", &Badges::on_owner_changed, this);
  // The loop callback holds this; the destructor unwatches it before releasing the bus.
  watch_ = loop_.watch_fd(sd_bus_get_fd(bus_), [this] { process(); });
}

Badges::~Badges() {
  if (watch_) loop_.unwatch_fd(watch_);
  sd_bus_slot_unref(update_slot_);
  sd_bus_slot_unref(owner_slot_);
  if (bus_) sd_bus_flush_close_unref(bus_);
}

void Badges::process() {
  if (!bus_) return;
  // sd_bus_process returns a positive value while it handled something, so this dispatches every
  // queued message and runs the signal callbacks. It stops on 0, when nothing is left, or on an
  // error.
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}

std::map<std::string, std::string> Badges::badges() const {
  std::map<std::string, std::string> out;
  for (const auto& [id, entry] : entries_) {
    auto text = badge_text(entry);
    if (!text) continue;
    // Ids the resolver cannot map are left out. Two ids resolving to one path keep the later one
    // in id order.
    if (auto path = resolve_(id)) out[*path] = *text;
  }
  return out;
}

int Badges::on_update(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Badges*>(userdata);
  const char* uri = nullptr;
  if (sd_bus_message_read(m, "s", &uri) < 0 || !uri) return 0;
  auto id = desktop_id_of(uri);
  if (!id) return 0;
  // The entry is created on its first update. Later updates change only the properties they carry,
  // so an earlier count stays when a signal sets only count-visible.
  auto& entry = self->entries_[*id];
  const char* sender = sd_bus_message_get_sender(m);
  // The sender is recorded so on_owner_changed can drop this client's entries; a null sender is
  // stored as empty.
  entry.sender = sender ? sender : "";
  read_launcher_properties(m, entry);
  return 0;
}

void read_launcher_properties(sd_bus_message* m, LauncherEntry& entry) {
  if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return;
  // Each pass enters one {sv} pair; entering returns 0 at the end of the array, which ends the
  // loop.
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(m, "s", &key) < 0 || !key) break;
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(m, &type, &contents) < 0 || !contents) break;
    if (sd_bus_message_enter_container(m, 'v', contents) < 0) break;
    // count is taken only when the variant holds a single type code; read_integer then decides
    // whether that code is an integer.
    if (std::strcmp(key, "count") == 0 && std::strlen(contents) == 1) {
      if (auto v = read_integer(m, contents[0])) entry.count = v;
      else sd_bus_message_skip(m, contents);
    } else if (std::strcmp(key, "count-visible") == 0 && std::strcmp(contents, "b") == 0) {
      int visible = 0;
      if (sd_bus_message_read_basic(m, 'b', &visible) >= 0) entry.count_visible = visible != 0;
    } else {
      sd_bus_message_skip(m, contents);
    }
    // These two exits pair with the variant and dict-entry enters; each break above leaves without
    // them and ends reading.
    sd_bus_message_exit_container(m);  // variant
    sd_bus_message_exit_container(m);  // dict entry
  }
  sd_bus_message_exit_container(m);
}

int Badges::on_owner_changed(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Badges*>(userdata);
  const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0) return 0;
  // Only a name left with no owner counts. For a unique name the signal reports that name itself,
  // so comparing it with each sender finds that client's entries.
  if (!name || !new_owner || *new_owner != '\0') return 0;
  std::erase_if(self->entries_, [name](const auto& e) { return e.second.sender == name; });
  return 0;
}

}  // namespace tovra_linux::x11
