// The stored forms of chords and zones: any text is accepted or refused without harm,
// and an accepted one is written back in its one canonical form, which reads back the
// same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_core/shortcut/chord.h"
#include "tovra_core/zone/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tovra_core::shortcut::Chord;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto chord = Chord::from_stored(text)) {
    const auto again = Chord::from_stored(chord->stored());
    FUZZ_CHECK(again && *again == *chord);
  }
  if (const auto zone = tovra_core::zone::from_stored(text)) {
    FUZZ_CHECK(tovra_core::zone::stored_name(*zone) == text);
  }
  return 0;
}
