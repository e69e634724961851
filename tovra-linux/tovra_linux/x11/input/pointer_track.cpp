#include "tovra_linux/x11/input/pointer_track.h"

#include <algorithm>

namespace tovra_linux::x11 {

using tovra_core::platform::Point;

void PointerTrack::set_bounds(double width, double height) {
  width_ = width;
  height_ = height;
}

void PointerTrack::query_sent(std::uint32_t sequence) {
  query_ = sequence;
  since_query_.clear();
  unknown_since_query_ = false;
}

void PointerTrack::forget() {
  place_.reset();
  query_.reset();
  since_query_.clear();
  unknown_since_query_ = false;
}

bool PointerTrack::after_query(std::uint32_t sequence) const {
  // Sequence numbers wrap; the events compared are never far from the query.
  return query_ && static_cast<std::int32_t>(sequence - *query_) >= 0;
}

Point PointerTrack::step(Point from, Point delta) const {
  return {std::clamp(from.x + delta.x, 0.0, std::max(0.0, width_ - 1)),
          std::clamp(from.y + delta.y, 0.0, std::max(0.0, height_ - 1))};
}

void PointerTrack::moved_by(std::uint32_t sequence, Point delta) {
  if (place_) place_ = step(*place_, delta);
  if (after_query(sequence)) since_query_.push_back(delta);
}

void PointerTrack::moved_unknown(std::uint32_t sequence) {
  if (after_query(sequence)) unknown_since_query_ = true;
}

void PointerTrack::answered(Point at) {
  Point p = at;
  // With motion of unknown amount after the query, the reply is the best place known
  // until the next one.
  if (!unknown_since_query_) {
    for (const auto& delta : since_query_) p = step(p, delta);
  }
  place_ = p;
  query_.reset();
  since_query_.clear();
  unknown_since_query_ = false;
}

}  // namespace tovra_linux::x11
