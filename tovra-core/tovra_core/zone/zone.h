#pragma once
// The ten snap zones a window can be put into, with their stored names, labels and
// frames. Read as `zone::from_stored`, `zone::stored_name`, `zone::label`,
// `zone::frame`. An optional zone is `std::optional<Zone>`; its absence means "do
// nothing".
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tovra_core/platform/geometry.h"

namespace tovra_core::zone {

enum class Zone : std::uint8_t {
  Fill = 0,
  Centred = 1,
  LeftHalf = 2,
  RightHalf = 3,
  TopHalf = 4,
  BottomHalf = 5,
  TopLeft = 6,
  TopRight = 7,
  BottomLeft = 8,
  BottomRight = 9,
};

// Every zone, in value order.
inline constexpr std::array<Zone, 10> all_zones = {
    Zone::Fill,    Zone::Centred, Zone::LeftHalf, Zone::RightHalf,  Zone::TopHalf,
    Zone::BottomHalf, Zone::TopLeft, Zone::TopRight, Zone::BottomLeft, Zone::BottomRight,
};

// The zone whose stored name is exactly `text` (case-sensitive, nothing trimmed);
// absent for any other text.
std::optional<Zone> from_stored(std::string_view text);

// The name under which the zone is stored ("fill", "left-half", ...).
std::string_view stored_name(Zone zone);

// The label shown to the user ("Fill the screen", ...); "Do nothing" for no zone.
std::string_view label(std::optional<Zone> zone);

// The zone's frame within `area` (a rectangle in global top-left coordinates, so the
// top half has the smaller y). Plain double arithmetic; nothing is rounded.
platform::Frame frame(Zone zone, const platform::Frame& area);

}  // namespace tovra_core::zone
