/*
 * Drives reading and most setters from one tuple of Field entries, each pairing a Settings member
 * pointer with its defaults key and a parser. Settings::read folds over the tuple to fill every
 * field, then reads each ring direction under its own key. The generic set finds the entry whose
 * member matches and calls change, which compares, stores, writes stored_text and notifies. Ring
 * zones and the login item stay outside the tuple: the first calls change directly, the second
 * goes through the platform's login-item call.
 */
#include "tovra_core/settings/settings.h"

#include <tuple>
#include <type_traits>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/settings/stored_form.h"

namespace tovra_core::settings {

namespace {

constexpr std::string_view login_failure_prefix = "launch at login: ";

std::optional<std::string> read_key(platform::Platform& platform, std::string_view key) {
  return platform.read_default(std::string(key));
}

// One stored field: where it lives in Settings, its key and how its text reads back.
template <class T>
struct Field {
  T Settings::*member;
  std::string_view key;
  // A plain function pointer keeps each entry constexpr; the chord readers use unary plus on
  // captureless lambdas to become such pointers.
  T (*read)(const std::optional<std::string>& text);
};

// T is deduced from the member pointer and the parser together, so both must agree for an entry to
// compile.
template <class T>
constexpr Field<T> field(T Settings::*member, std::string_view key, T (*read)(const std::optional<std::string>&)) {
  return {member, key, read};
}

// Every field kept under a key of its own (the ring zones are keyed per direction).
constexpr auto fields = std::tuple{
    field(&Settings::panel_side, keys::panel_side, read_side),
    field(&Settings::panel_reveal, keys::panel_reveal, read_panel_reveal),
    field(&Settings::preview_trigger, keys::preview_trigger, read_preview_trigger),
    field(&Settings::move_enabled, keys::move_enabled, read_flag),
    field(&Settings::resize_enabled, keys::resize_enabled, read_flag),
    field(&Settings::move_chord, keys::move_chord,
          +[](const std::optional<std::string>& text) { return read_chord(text, default_move_chord); }),
    field(&Settings::resize_chord, keys::resize_chord,
          +[](const std::optional<std::string>& text) { return read_chord(text, default_resize_chord); }),
    field(&Settings::resize_corner, keys::resize_corner, read_resize_corner),
    field(&Settings::ring_enabled, keys::ring_enabled, read_flag),
    field(&Settings::arrange_chord, keys::arrange_chord,
          +[](const std::optional<std::string>& text) { return read_chord(text, default_arrange_chord); }),
    field(&Settings::move_stays_on_screen, keys::move_stays_on_screen, read_flag),
    field(&Settings::resize_stays_on_screen, keys::resize_stays_on_screen, read_flag),
};

// The one rule of every setter: equal does nothing; otherwise store, write, notify.
template <class T>
void change(Settings::Cx& cx, platform::Platform& platform, T& field, const T& value, std::string_view key) {
  // The equality check keeps an unchanged value from being rewritten or notified; for a ring zone
  // an empty optional equals only another empty one.
  if (field == value) return;
  field = value;
  // stored_text is called with the new value, so every field type and std::optional<zone::Zone>
  // need an overload of it.
  platform.write_default(std::string(key), std::string(stored_text(value)));
  cx.notify();
}

// The setter of the field at `member`, which must be in `fields`.
template <class T>
void set(Settings& settings, Settings::Cx& cx, platform::Platform& platform, T Settings::*member, const T& value) {
  std::apply(
      [&](const auto&... entries) {
        auto try_one = [&](const auto& entry) {
          // Entries of another member type are skipped at compile time, since comparing member
          // pointers of different types would not compile.
          if constexpr (std::is_same_v<decltype(entry.member), T Settings::*>) {
            // Several fields share a type, so this runtime comparison picks the one entry:
            // set_resize_enabled skips move_enabled's entry and stops at resize_enabled's.
            if (entry.member != member) return false;
            change(cx, platform, settings.*member, value, entry.key);
            return true;
          }
          return false;
        };
        (void)(try_one(entries) || ...);
      },
      fields);
}

}  // namespace

RingZones default_ring_zones() {
  RingZones zones;
  for (zone::Direction direction : zone::all_directions) {
    zones[zone::direction::index(direction)] = zone::direction::default_zone(direction);
  }
  return zones;
}

Settings Settings::read(platform::Platform& platform) {
  Settings settings;
  // The login item's state comes from the platform's query, not from a defaults key.
  settings.launches_at_login = platform.launches_at_login();
  // Each parser receives the optional text, so an absent key and an unreadable value both end at
  // that parser's default.
  std::apply([&](const auto&... entry) { ((settings.*entry.member = entry.read(read_key(platform, entry.key))), ...); },
             fields);
  for (zone::Direction direction : zone::all_directions) {
    settings.ring_zones[zone::direction::index(direction)] =
        read_ring_zone(read_key(platform, keys::ring(direction)), direction);
  }
  return settings;
}

// clang-format off
void Settings::set_panel_side(Cx& cx, platform::Platform& p, platform::Side v) { set(*this, cx, p, &Settings::panel_side, v); }
void Settings::set_panel_reveal(Cx& cx, platform::Platform& p, PanelReveal v) { set(*this, cx, p, &Settings::panel_reveal, v); }
void Settings::set_preview_trigger(Cx& cx, platform::Platform& p, PreviewTrigger v) { set(*this, cx, p, &Settings::preview_trigger, v); }
void Settings::set_move_enabled(Cx& cx, platform::Platform& p, bool v) { set(*this, cx, p, &Settings::move_enabled, v); }
void Settings::set_resize_enabled(Cx& cx, platform::Platform& p, bool v) { set(*this, cx, p, &Settings::resize_enabled, v); }
void Settings::set_move_chord(Cx& cx, platform::Platform& p, shortcut::Chord v) { set(*this, cx, p, &Settings::move_chord, v); }
void Settings::set_resize_chord(Cx& cx, platform::Platform& p, shortcut::Chord v) { set(*this, cx, p, &Settings::resize_chord, v); }
void Settings::set_resize_corner(Cx& cx, platform::Platform& p, ResizeCorner v) { set(*this, cx, p, &Settings::resize_corner, v); }
void Settings::set_ring_enabled(Cx& cx, platform::Platform& p, bool v) { set(*this, cx, p, &Settings::ring_enabled, v); }
void Settings::set_arrange_chord(Cx& cx, platform::Platform& p, shortcut::Chord v) { set(*this, cx, p, &Settings::arrange_chord, v); }
void Settings::set_move_stays_on_screen(Cx& cx, platform::Platform& p, bool v) { set(*this, cx, p, &Settings::move_stays_on_screen, v); }
void Settings::set_resize_stays_on_screen(Cx& cx, platform::Platform& p, bool v) { set(*this, cx, p, &Settings::resize_stays_on_screen, v); }
// clang-format on

void Settings::set_ring_zone(Cx& cx, platform::Platform& platform, zone::Direction direction,
                             std::optional<zone::Zone> value) {
  // Ring zones are not in fields, so this calls change directly with the direction's array slot
  // and its own key.
  change(cx, platform, ring_zones[zone::direction::index(direction)], value, keys::ring(direction));
}

std::optional<std::string> Settings::set_launches_at_login(Cx& cx, platform::Platform& platform, bool on) {
  // On a platform error the field is left untouched and nothing is notified, so observers see no
  // change.
  if (auto error = platform.set_launches_at_login(on)) return error;
  launches_at_login = on;
  cx.notify();
  return std::nullopt;
}

void Settings::request_window(Cx& cx) { cx.emit(SettingsRequested{}); }

void report_login_failure(std::string_view error) {
  std::string line(login_failure_prefix);
  line += error;
  // One call gives one whole line, written under the diagnostics lock.
  diagnose_plain(line);
}

}  // namespace tovra_core::settings
