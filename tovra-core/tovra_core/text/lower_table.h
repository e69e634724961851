#pragma once
// The generated lower-case mapping table (lower_table.cpp) and its record types.
#include <cstddef>
#include <cstdint>

namespace tovra_core::text::detail {

// Every stride-th code point from `first` to `last` lower-cases to itself plus `delta`.
struct LowerRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

// A code point that lower-cases to several code points.
struct LowerSpecial {
  char32_t code;
  std::uint8_t length;
  char32_t lower[3];
};

// Sorted by `first`, non-overlapping.
extern const LowerRun lower_runs[];
extern const std::size_t lower_run_count;
// Sorted by `code`.
extern const LowerSpecial lower_specials[];
extern const std::size_t lower_special_count;

}  // namespace tovra_core::text::detail
