#pragma once
// One active gesture of the grab, and the pure rules that drive it: which gesture the
// held modifiers select, which corner a resize moves, and the frames a move and a
// resize give.
#include <cstdint>
#include <optional>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/input.h"
#include "tovra_core/platform/window.h"
#include "tovra_core/settings/settings.h"
#include "tovra_core/shortcut/chord.h"

namespace tovra_core::grab {

using platform::Frame;
using platform::Point;

enum class Kind : std::uint8_t { Move = 0, Resize = 1, Ring = 2 };

// Travel, in points along either axis, before a hold first touches its window.
inline constexpr double move_threshold = 4;
// The smallest width and height a resize gives.
inline constexpr double min_side = 100;

// Which corner a resize moves: the left edge instead of the right, the top edge
// instead of the bottom.
struct Corner {
  bool left = false;
  bool top = false;
  friend bool operator==(const Corner&, const Corner&) = default;
};

struct Hold {
  platform::Window window;        // a copy of the model's record; its element is retained
  settings::RingZones ring_zones;  // taken when the hold starts
  Point start_pointer;            // at the start or the last change of kind
  Point current_pointer;
  Frame start_frame;              // at the start or the last change of kind
  Frame frame;                    // what the hold last gave the window (start frame until then)
  Frame area;                     // visible frame of the window's screen (else its frame)
  Corner corner;
  bool moved = false;             // travelled move_threshold since the start
  Kind kind = Kind::Move;

  // The frame the ring would give the window now: only for a ring hold whose pointer is
  // at least 24 points from its start in a direction that holds a zone; absent
  // otherwise.
  std::optional<Frame> target() const;
};

// True when the chord has a key and each of its four keys is held exactly when the
// modifiers hold it (an extra key fails the match).
bool matches(const shortcut::Chord& chord, const platform::Modifiers& modifiers);

// The gesture the modifiers select: move, else resize, else ring, each only when
// enabled and matching; absent when none applies.
std::optional<Kind> gesture_of(const settings::Settings& settings, const platform::Modifiers& modifiers);

// The corner a resize moves from the pointer's place on the frame: with `Nearest` the
// edges of the pointer's nearer halves, with `BottomRight` the bottom-right corner.
Corner corner_of(settings::ResizeCorner rule, Point pointer, const Frame& frame);

// The start frame moved by (dx, dy); with a clamp area, pulled back so the whole window
// stays inside it (its left and top edges win when the window is larger).
Frame moved(const Frame& start, double dx, double dy, const std::optional<Frame>& clamp);

// The start frame with the corner moved by (dx, dy), no side below min_side; with a
// clamp area, cut to it but never below the smaller of the area's side and min_side.
Frame resized(const Frame& start, Corner corner, double dx, double dy, const std::optional<Frame>& clamp);

}  // namespace tovra_core::grab
