/*
 * Converts each setting between its value and the single string kept under its key: the
 * stored_text overloads write, and each read_ function parses back, giving the field's default for
 * an absent or unrecognised text. For every two-way choice, the writer's fallback branch and the
 * reader's default are the same choice, so anything written reads back as itself.
 */
#include "tovra_core/settings/stored_form.h"

namespace tovra_core::settings {

namespace {

constexpr std::string_view on_text = "on";
constexpr std::string_view off_text = "off";
constexpr std::string_view left_text = "left";
constexpr std::string_view right_text = "right";
constexpr std::string_view unfold_text = "unfold";
constexpr std::string_view slide_text = "slide";
constexpr std::string_view hover_text = "hover";
constexpr std::string_view command_text = "command";
constexpr std::string_view bottom_right_text = "bottom-right";
constexpr std::string_view nearest_text = "nearest";
constexpr std::string_view no_zone_text = "none";
constexpr std::string_view ring_key_prefix = "ring_";

// False for an absent text, so every reader built on it treats a missing key like an unrecognised
// one.
bool is(const std::optional<std::string>& text, std::string_view expected) { return text && *text == expected; }

}  // namespace

std::string keys::ring(zone::Direction direction) {
  std::string key(ring_key_prefix);
  key += zone::direction::name(direction);
  return key;
}

std::string_view stored_text(bool flag) { return flag ? on_text : off_text; }

std::string_view stored_text(platform::Side side) { return side == platform::Side::Left ? left_text : right_text; }

std::string_view stored_text(PanelReveal reveal) { return reveal == PanelReveal::Slide ? slide_text : unfold_text; }

std::string_view stored_text(PreviewTrigger trigger) {
  return trigger == PreviewTrigger::Hover ? hover_text : command_text;
}

std::string_view stored_text(ResizeCorner corner) {
  return corner == ResizeCorner::Nearest ? nearest_text : bottom_right_text;
}

std::string stored_text(const shortcut::Chord& chord) { return chord.stored(); }

// An absent zone is written as "none", which read_ring_zone turns back into no zone rather than
// the direction's default.
std::string_view stored_text(std::optional<zone::Zone> zone) {
  return zone ? zone::stored_name(*zone) : no_zone_text;
}

// Only the exact text "off" turns a flag off; a missing key, "on", "OFF" or any other text reads
// as on.
bool read_flag(const std::optional<std::string>& text) { return !is(text, off_text); }

platform::Side read_side(const std::optional<std::string>& text) {
  return is(text, left_text) ? platform::Side::Left : platform::Side::Right;
}

PanelReveal read_panel_reveal(const std::optional<std::string>& text) {
  return is(text, slide_text) ? PanelReveal::Slide : PanelReveal::Unfold;
}

PreviewTrigger read_preview_trigger(const std::optional<std::string>& text) {
  return is(text, hover_text) ? PreviewTrigger::Hover : PreviewTrigger::CommandKey;
}

ResizeCorner read_resize_corner(const std::optional<std::string>& text) {
  return is(text, nearest_text) ? ResizeCorner::Nearest : ResizeCorner::BottomRight;
}

// The optional is tested first because from_stored takes a string_view and cannot see absence.
shortcut::Chord read_chord(const std::optional<std::string>& text, const shortcut::Chord& fallback) {
  if (!text) return fallback;
  return shortcut::Chord::from_stored(*text).value_or(fallback);
}

// Four cases in order: missing gives the default zone; "none" is checked before from_stored, so it
// always means no zone; a recognised name gives that zone; any other text falls back to the
// default, so an unknown name never leaves the direction without a zone.
std::optional<zone::Zone> read_ring_zone(const std::optional<std::string>& text, zone::Direction direction) {
  if (!text) return zone::direction::default_zone(direction);
  if (*text == no_zone_text) return std::nullopt;
  if (auto zone = zone::from_stored(*text)) return zone;
  return zone::direction::default_zone(direction);
}

}  // namespace tovra_core::settings
