/*
 * Pure rules of a hold, with no system calls: chord matching and gesture priority, the resize
 * corner, the move and resize frame arithmetic with optional clamping, and the ring's target
 * frame.
 */
#include "tovra_core/grab/hold.h"

#include <algorithm>

#include "tovra_core/zone/direction.h"

namespace tovra_core::grab {

std::optional<Frame> Hold::target() const {
  if (kind != Kind::Ring) return std::nullopt;
  // The direction comes from the total travel since the start or the last change of kind. It
  // selects a slot in `ring_zones`, whose zone is laid out in `area`.
  const auto direction =
      zone::direction::of(current_pointer.x - start_pointer.x, current_pointer.y - start_pointer.y);
  if (!direction) return std::nullopt;
  const auto zone = ring_zones[zone::direction::index(*direction)];
  if (!zone) return std::nullopt;
  return zone::frame(*zone, area);
}

bool matches(const shortcut::Chord& chord, const platform::Modifiers& m) {
  // An empty chord never matches. Holding control+option+shift fails a control+option chord.
  return !chord.empty() && chord.control == m.control && chord.option == m.option && chord.shift == m.shift &&
         chord.command == m.command;
}

std::optional<Kind> gesture_of(const settings::Settings& s, const platform::Modifiers& m) {
  // This order decides which gesture wins when two enabled gestures share a chord.
  if (s.move_enabled && matches(s.move_chord, m)) return Kind::Move;
  if (s.resize_enabled && matches(s.resize_chord, m)) return Kind::Resize;
  if (s.ring_enabled && matches(s.arrange_chord, m)) return Kind::Ring;
  return std::nullopt;
}

Corner corner_of(settings::ResizeCorner rule, Point pointer, const Frame& frame) {
  // Any rule other than `Nearest` gives the default corner, which moves the right and bottom
  // edges.
  if (rule != settings::ResizeCorner::Nearest) return {};
  // For a frame at x=0 with width 800, a pointer at x=300 gives 300 < 400, so the left edge moves.
  return {pointer.x - frame.x < frame.width * 0.5, pointer.y - frame.y < frame.height * 0.5};
}

Frame moved(const Frame& start, double dx, double dy, const std::optional<Frame>& clamp) {
  Frame f = start;
  f.x += dx;
  f.y += dy;
  if (clamp) {
    // max after min: the left and top edges win when the window is larger than the area.
    f.x = std::max(std::min(f.x, clamp->x + clamp->width - f.width), clamp->x);
    f.y = std::max(std::min(f.y, clamp->y + clamp->height - f.height), clamp->y);
  }
  return f;
}

Frame resized(const Frame& start, Corner corner, double dx, double dy, const std::optional<Frame>& clamp) {
  Frame f = start;
  if (corner.left) {
    // The right edge stays fixed. From x=100, width 500 and dx=450, the width becomes
    // max(50,100)=100 and x becomes 100+400=500, so the right edge stays at 600.
    f.width = std::max(start.width - dx, min_side);
    f.x = start.x + (start.width - f.width);
  } else {
    f.width = std::max(start.width + dx, min_side);
  }
  if (corner.top) {
    f.height = std::max(start.height - dy, min_side);
    f.y = start.y + (start.height - f.height);
  } else {
    f.height = std::max(start.height + dy, min_side);
  }
  if (clamp) {
    // The frame is intersected with the area. The width and height floors are min(area side,
    // min_side), so an area narrower than 100 still yields a frame no wider than the area.
    const double x = std::max(f.x, clamp->x);
    const double y = std::max(f.y, clamp->y);
    const double right = std::min(f.x + f.width, clamp->x + clamp->width);
    const double bottom = std::min(f.y + f.height, clamp->y + clamp->height);
    f.x = x;
    f.y = y;
    f.width = std::max(right - x, std::min(clamp->width, min_side));
    f.height = std::max(bottom - y, std::min(clamp->height, min_side));
  }
  return f;
}

}  // namespace tovra_core::grab
