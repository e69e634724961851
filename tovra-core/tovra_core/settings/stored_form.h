#pragma once
// The keys the program keeps in the user's defaults and the text form of each value.
// Every value is one string; reading is forgiving: a missing or unrecognised text gives
// the field's default, compared exactly and case-sensitively with nothing trimmed.
#include <optional>
#include <string>
#include <string_view>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/settings/choices.h"
#include "tovra_core/shortcut/chord.h"
#include "tovra_core/zone/direction.h"
#include "tovra_core/zone/zone.h"

namespace tovra_core::settings {

namespace keys {
inline constexpr std::string_view panel_side = "panel_side";
inline constexpr std::string_view panel_reveal = "panel_reveal";
inline constexpr std::string_view preview_trigger = "preview_trigger";
inline constexpr std::string_view move_enabled = "move_enabled";
inline constexpr std::string_view resize_enabled = "resize_enabled";
inline constexpr std::string_view move_chord = "grab_move";
inline constexpr std::string_view resize_chord = "grab_resize";
inline constexpr std::string_view resize_corner = "grab_resize_corner";
inline constexpr std::string_view ring_enabled = "ring";
inline constexpr std::string_view arrange_chord = "grab_arrange";
inline constexpr std::string_view move_stays_on_screen = "move_stay_on_screen";
inline constexpr std::string_view resize_stays_on_screen = "resize_stay_on_screen";
// Kept for the update check.
inline constexpr std::string_view automatic_updates = "automatic_updates";
inline constexpr std::string_view latest_version = "latest_version";
inline constexpr std::string_view update_check_attempt = "update_check_attempt";

// "ring_" followed by the direction's name, e.g. "ring_up-left".
std::string ring(zone::Direction direction);
}  // namespace keys

// The stored text of each kind of value.
std::string_view stored_text(bool flag);                   // "on", "off"
std::string_view stored_text(platform::Side side);         // "left", "right"
std::string_view stored_text(PanelReveal reveal);          // "unfold", "slide"
std::string_view stored_text(PreviewTrigger trigger);      // "hover", "command"
std::string_view stored_text(ResizeCorner corner);         // "bottom-right", "nearest"
std::string stored_text(const shortcut::Chord& chord);     // "control+shift", "" for no keys
std::string_view stored_text(std::optional<zone::Zone> zone);  // the zone's name, "none" for no zone

// Reading a stored text back; `text` is absent when the key is missing. Each gives the
// field's default unless the text names the other choice exactly.
bool read_flag(const std::optional<std::string>& text);                           // on unless "off"
platform::Side read_side(const std::optional<std::string>& text);                 // Right unless "left"
PanelReveal read_panel_reveal(const std::optional<std::string>& text);            // Unfold unless "slide"
PreviewTrigger read_preview_trigger(const std::optional<std::string>& text);      // CommandKey unless "hover"
ResizeCorner read_resize_corner(const std::optional<std::string>& text);          // BottomRight unless "nearest"
// `fallback` when missing or rejected by Chord::from_stored; the empty text is the
// chord with no keys.
shortcut::Chord read_chord(const std::optional<std::string>& text, const shortcut::Chord& fallback);
// The direction's default zone when missing or not a zone name; no zone for "none".
std::optional<zone::Zone> read_ring_zone(const std::optional<std::string>& text, zone::Direction direction);

}  // namespace tovra_core::settings
