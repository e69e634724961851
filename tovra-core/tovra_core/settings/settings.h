#pragma once
// The Settings entity: every user choice of the program, read once at start-up from
// the user's defaults and written back, key by key, the moment it changes.
//
// Setters run inside an update of the entity and take its context (to queue the change
// notification) and the Platform (to write the defaults). Each compares the new value
// with the field and does nothing when they are equal; otherwise it stores the value,
// writes its stored form under the field's key and notifies. Writes report no failure.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/choices.h"
#include "tovra_core/shortcut/chord.h"
#include "tovra_core/zone/direction.h"
#include "tovra_core/zone/zone.h"

namespace tovra_core::settings {

// Emitted by the Settings entity when something asks for the settings window.
struct SettingsRequested {};

// The zone each ring direction selects, indexed by direction::index; an empty entry
// selects nothing.
using RingZones = std::array<std::optional<zone::Zone>, zone::all_directions.size()>;

inline constexpr shortcut::Chord default_move_chord{.control = true, .shift = true};
inline constexpr shortcut::Chord default_resize_chord{.option = true, .shift = true};
inline constexpr shortcut::Chord default_arrange_chord{.control = true, .command = true};

// Every direction holding its default zone.
RingZones default_ring_zones();

struct Settings {
  using Cx = runtime::Context<Settings>;

  // A default-constructed Settings holds what a first start with nothing stored reads.
  bool launches_at_login = false;  // not kept in the defaults: the login item's state
  platform::Side panel_side = platform::Side::Right;
  PanelReveal panel_reveal = PanelReveal::Unfold;
  PreviewTrigger preview_trigger = PreviewTrigger::CommandKey;
  bool move_enabled = true;
  bool resize_enabled = true;
  shortcut::Chord move_chord = default_move_chord;
  shortcut::Chord resize_chord = default_resize_chord;
  ResizeCorner resize_corner = ResizeCorner::BottomRight;
  bool ring_enabled = true;
  shortcut::Chord arrange_chord = default_arrange_chord;
  bool move_stays_on_screen = true;
  bool resize_stays_on_screen = true;
  RingZones ring_zones = default_ring_zones();

  friend bool operator==(const Settings&, const Settings&) = default;

  // Reads the login item's state, then every key; a missing or unrecognised value gives
  // the field's default. Never fails and never writes.
  static Settings read(platform::Platform& platform);

  // The zone the direction selects; absent when it selects nothing.
  std::optional<zone::Zone> ring_zone(zone::Direction direction) const {
    return ring_zones[zone::direction::index(direction)];
  }

  void set_panel_side(Cx& cx, platform::Platform& platform, platform::Side value);
  void set_panel_reveal(Cx& cx, platform::Platform& platform, PanelReveal value);
  void set_preview_trigger(Cx& cx, platform::Platform& platform, PreviewTrigger value);
  void set_move_enabled(Cx& cx, platform::Platform& platform, bool value);
  void set_resize_enabled(Cx& cx, platform::Platform& platform, bool value);
  void set_move_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value);
  void set_resize_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value);
  void set_resize_corner(Cx& cx, platform::Platform& platform, ResizeCorner value);
  void set_ring_enabled(Cx& cx, platform::Platform& platform, bool value);
  void set_arrange_chord(Cx& cx, platform::Platform& platform, shortcut::Chord value);
  void set_move_stays_on_screen(Cx& cx, platform::Platform& platform, bool value);
  void set_resize_stays_on_screen(Cx& cx, platform::Platform& platform, bool value);
  // Writes the zone's name, or "none" for no zone, under the direction's ring key.
  void set_ring_zone(Cx& cx, platform::Platform& platform, zone::Direction direction,
                     std::optional<zone::Zone> value);

  // Registers or unregisters the login item, always, even when the field already holds
  // `on` (the system's state may have changed since start-up). On success stores `on`,
  // notifies and returns nothing; on failure keeps the
  // field, notifies nothing and returns the system's error text, which the caller
  // reports with `report_login_failure`.
  std::optional<std::string> set_launches_at_login(Cx& cx, platform::Platform& platform, bool on);

  // Emits SettingsRequested, so that the window host opens or raises the settings
  // window.
  void request_window(Cx& cx);
};

// Writes "launch at login: " followed by the error text to standard error, with no
// "tovra: " prefix.
void report_login_failure(std::string_view error);

}  // namespace tovra_core::settings
