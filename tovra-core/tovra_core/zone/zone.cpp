/*
 * Gives each snap zone its stored name, its label and its frame. Both text lookups read one table
 * indexed by the zone's numeric value, so the table's rows must stay in the enum's value order.
 * from_stored compares the text with every zone's stored name in turn. frame builds the rectangle
 * from the area's origin and size alone, halving it or scaling it by 0.8, with no rounding.
 */
#include "tovra_core/zone/zone.h"

namespace tovra_core::zone {

namespace {

struct ZoneText {
  std::string_view stored;
  std::string_view label;
};

// Indexed by the zone's value.
constexpr std::array<ZoneText, all_zones.size()> texts = {{
    {"fill", "Fill the screen"},
    {"centred", "Centre at 80%"},
    {"left-half", "Left half"},
    {"right-half", "Right half"},
    {"top-half", "Top half"},
    {"bottom-half", "Bottom half"},
    {"top-left", "Top-left quarter"},
    {"top-right", "Top-right quarter"},
    {"bottom-left", "Bottom-left quarter"},
    {"bottom-right", "Bottom-right quarter"},
}};

constexpr std::string_view no_zone_label = "Do nothing";

// The share of the area's width and height that the centred zone takes.
constexpr double centred_share = 0.8;

// Expects one of the listed zones, because the zone's value is used as the table index without a
// check.
const ZoneText& text_of(Zone zone) { return texts[static_cast<std::size_t>(zone)]; }

}  // namespace

std::optional<Zone> from_stored(std::string_view text) {
  for (Zone zone : all_zones) {
    if (text_of(zone).stored == text) return zone;
  }
  return std::nullopt;
}

std::string_view stored_name(Zone zone) { return text_of(zone).stored; }

std::string_view label(std::optional<Zone> zone) { return zone ? text_of(*zone).label : no_zone_label; }

platform::Frame frame(Zone zone, const platform::Frame& area) {
  const double x = area.x;
  const double y = area.y;
  const double w = area.width;
  const double h = area.height;
  switch (zone) {
    case Zone::Fill:
      return {x, y, w, h};
    // For an area at (0, 0) of 1000 by 500, cw = 800 and ch = 400, so the frame starts at (100,
    // 50) and leaves equal margins on opposite sides.
    case Zone::Centred: {
      const double cw = centred_share * w;
      const double ch = centred_share * h;
      return {x + (w - cw) / 2, y + (h - ch) / 2, cw, ch};
    }
    case Zone::LeftHalf:
      return {x, y, w / 2, h};
    case Zone::RightHalf:
      return {x + w / 2, y, w / 2, h};
    case Zone::TopHalf:
      return {x, y, w, h / 2};
    case Zone::BottomHalf:
      return {x, y + h / 2, w, h / 2};
    case Zone::TopLeft:
      return {x, y, w / 2, h / 2};
    case Zone::TopRight:
      return {x + w / 2, y, w / 2, h / 2};
    case Zone::BottomLeft:
      return {x, y + h / 2, w / 2, h / 2};
    case Zone::BottomRight:
      return {x + w / 2, y + h / 2, w / 2, h / 2};
  }
  // Reached only for a value that matches none of the enumerators; the whole area is returned
  // then.
  return area;
}

}  // namespace tovra_core::zone
