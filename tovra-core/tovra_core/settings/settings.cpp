#include "tovra_core/settings/settings.h"

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/settings/stored_form.h"

namespace tovra_core::settings {

namespace {

constexpr std::string_view login_failure_prefix = "launch at login: ";

std::optional<std::string> read_key(platform::Platform& platform, std::string_view key) {
  return platform.read_default(std::string(key));
}

// The one rule of every setter: equal does nothing; otherwise store, write, notify.
template <class T>
void change(Settings::Cx& cx, platform::Platform& platform, T& field, const T& value, std::string_view key) {
  if (field == value) return;
  field = value;
  platform.write_default(std::string(key), std::string(stored_text(value)));
  cx.notify();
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
  settings.launches_at_login = platform.launches_at_login();
  settings.panel_side = read_side(read_key(platform, keys::panel_side));
  settings.panel_reveal = read_panel_reveal(read_key(platform, keys::panel_reveal));
  settings.preview_trigger = read_preview_trigger(read_key(platform, keys::preview_trigger));
  settings.move_enabled = read_flag(read_key(platform, keys::move_enabled));
  settings.resize_enabled = read_flag(read_key(platform, keys::resize_enabled));
  settings.move_chord = read_chord(read_key(platform, keys::move_chord), default_move_chord);
  settings.resize_chord = read_chord(read_key(platform, keys::resize_chord), default_resize_chord);
  settings.resize_corner = read_resize_corner(read_key(platform, keys::resize_corner));
  settings.ring_enabled = read_flag(read_key(platform, keys::ring_enabled));
  settings.arrange_chord = read_chord(read_key(platform, keys::arrange_chord), default_arrange_chord);
  settings.move_stays_on_screen = read_flag(read_key(platform, keys::move_stays_on_screen));
  settings.resize_stays_on_screen = read_flag(read_key(platform, keys::resize_stays_on_screen));
  for (zone::Direction direction : zone::all_directions) {
    settings.ring_zones[zone::direction::index(direction)] =
        read_ring_zone(read_key(platform, keys::ring(direction)), direction);
  }
  return settings;
}

void Settings::set_panel_side(Cx& cx, platform::Platform& platform, platform::Side value) {
  change(cx, platform, panel_side, value, keys::panel_side);
}

void Settings::set_panel_reveal(Cx& cx, platform::Platform& platform, PanelReveal value) {
  change(cx, platform, panel_reveal, value, keys::panel_reveal);
}

void Settings::set_preview_trigger(Cx& cx, platform::Platform& platform, PreviewTrigger value) {
  change(cx, platform, preview_trigger, value, keys::preview_trigger);
}

void Settings::set_move_enabled(Cx& cx, platform::Platform& platform, bool value) {
  change(cx, platform, move_enabled, value, keys::move_enabled);
}

void Settings::set_resize_enabled(Cx& cx, platform::Platform& platform, bool value) {
  change(cx, platform, resize_enabled, value, keys::resize_enabled);
}

void Settings::set_move_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value) {
  change(cx, platform, move_chord, value, keys::move_chord);
}

void Settings::set_resize_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value) {
  change(cx, platform, resize_chord, value, keys::resize_chord);
}

void Settings::set_resize_corner(Cx& cx, platform::Platform& platform, ResizeCorner value) {
  change(cx, platform, resize_corner, value, keys::resize_corner);
}

void Settings::set_ring_enabled(Cx& cx, platform::Platform& platform, bool value) {
  change(cx, platform, ring_enabled, value, keys::ring_enabled);
}

void Settings::set_arrange_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value) {
  change(cx, platform, arrange_chord, value, keys::arrange_chord);
}

void Settings::set_move_stays_on_screen(Cx& cx, platform::Platform& platform, bool value) {
  change(cx, platform, move_stays_on_screen, value, keys::move_stays_on_screen);
}

void Settings::set_resize_stays_on_screen(Cx& cx, platform::Platform& platform, bool value) {
  change(cx, platform, resize_stays_on_screen, value, keys::resize_stays_on_screen);
}

void Settings::set_ring_zone(Cx& cx, platform::Platform& platform, zone::Direction direction,
                             std::optional<zone::Zone> value) {
  change(cx, platform, ring_zones[zone::direction::index(direction)], value, keys::ring(direction));
}

std::optional<std::string> Settings::set_launches_at_login(Cx& cx, platform::Platform& platform, bool on) {
  if (auto error = platform.set_launches_at_login(on)) return error;
  launches_at_login = on;
  cx.notify();
  return std::nullopt;
}

void Settings::request_window(Cx& cx) { cx.emit(SettingsRequested{}); }

void report_login_failure(std::string_view error) {
  std::string line(login_failure_prefix);
  line += error;
  diagnose_plain(line);
}

}  // namespace tovra_core::settings
