#pragma once
// The pointer's place followed from relative raw motion between pointer queries, so a
// hold can be handed each place as its raw events are read instead of a query's reply
// later.
//
// Raw events and replies come in one ordered stream, and every event carries the
// sequence number of the last request the server had carried out when it made the
// event: an event numbered at or after a query's own number came after the pointer was
// read for that query's reply. A reply's place therefore includes every motion numbered
// before its query, and the place is that reply moved by the motion numbered from its
// query on, each step held within the root window as the server holds the pointer.
// Motion whose amount is not known (an absolute device, one not described yet) leaves
// the place as it was until the next reply corrects it, and a reply always wins over
// what was predicted.
#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_core/platform/platform.h"

namespace tovra_linux::x11 {

class PointerTrack {
 public:
  // The root window's size, within which every step is held.
  void set_bounds(double width, double height);
  // A pointer query went out as request `sequence`; its reply is `answered`.
  void query_sent(std::uint32_t sequence);
  // Relative motion by `delta` in an event numbered `sequence`.
  void moved_by(std::uint32_t sequence, tovra_core::platform::Point delta);
  // Motion of an unknown amount in an event numbered `sequence`.
  void moved_unknown(std::uint32_t sequence);
  // The reply to the query in flight: the pointer stood at `at` when it was read.
  void answered(tovra_core::platform::Point at);

  // Forgets the place and the query in flight: the pointer is no longer followed.
  void forget();

  // The pointer's place as far as the events read tell; absent before the first reply.
  std::optional<tovra_core::platform::Point> place() const { return place_; }
  // True while a query is in flight.
  bool querying() const { return query_.has_value(); }

 private:
  tovra_core::platform::Point step(tovra_core::platform::Point from, tovra_core::platform::Point delta) const;
  bool after_query(std::uint32_t sequence) const;

  double width_ = 0, height_ = 0;
  std::optional<tovra_core::platform::Point> place_;
  std::optional<std::uint32_t> query_;
  std::vector<tovra_core::platform::Point> since_query_;  // motion the reply to come lacks
  bool unknown_since_query_ = false;
};

}  // namespace tovra_linux::x11
