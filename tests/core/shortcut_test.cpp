// Chords: parsing the stored text, writing it, and the keys and labels shown.
#include <gtest/gtest.h>

#include "tovra_core/shortcut/chord.h"

namespace tovra_core::shortcut {
namespace {

// Order in the text does not matter, duplicates collapse, and empty text is the empty chord.
TEST(ChordTest, FromStoredAcceptsKeyNamesJoinedByPlus) {
  struct Case {
    std::string_view text;
    Chord expected;
  };
  const Case cases[] = {
      {"", Chord{}},
      {"control+shift", Chord::of({Key::Control, Key::Shift})},
      {"shift+control", Chord::of({Key::Control, Key::Shift})},
      {"control+control", Chord::of({Key::Control})},
      {"command", Chord::of({Key::Command})},
      {"command+shift+option+control", Chord::of({Key::Control, Key::Option, Key::Shift, Key::Command})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Chord::from_stored(c.text), c.expected);
  }
}

// Only exact lowercase key names are accepted: no aliases, no other case, no empty part around a
// '+', no spaces, no other separator.
TEST(ChordTest, FromStoredRejectsAnyOtherText) {
  using namespace std::string_view_literals;
  const std::string_view rejected[] = {"Control", "ctrl", "CONTROL", "control+", "+shift", "+", "++", "control++shift",
                                " control", "control ", "control + shift", "control+Shift", "alt", "super", "cmd",
                                "control,shift", "control+shift+", "none", "control\0"sv};
  for (std::string_view text : rejected) {
    // `PrintToString` shows escapes such as the NUL in the failure trace.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(Chord::from_stored(text), std::nullopt);
  }
}

// `stored()` lists keys in the fixed order control, option, shift, command, whatever order the
// chord was built in; the labels follow the same order.
TEST(ChordTest, StoredTextListsKeysInKeyOrder) {
  struct Case {
    Chord chord;
    std::string_view text;
    std::vector<std::string_view> labels;
  };
  const Case cases[] = {
      {Chord{}, "", {}},
      {Chord::of({Key::Command, Key::Option}), "option+command", {"Opt", "Cmd"}},
      {Chord::of({Key::Shift, Key::Control}), "control+shift", {"Ctrl", "Shift"}},
      {Chord::of({Key::Command, Key::Shift, Key::Option, Key::Control}),
       "control+option+shift+command",
       {"Ctrl", "Opt", "Shift", "Cmd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.chord.stored(), c.text);
    EXPECT_EQ(Chord::from_stored(c.chord.stored()), c.chord);
    std::vector<std::string_view> labels;
    for (Key k : c.chord.keys()) labels.push_back(key::label(k));
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(ChordTest, EveryChordRoundTripsThroughItsStoredText) {
  // Each `bits` value selects a subset: a key joins the chord when the bit at position
  // `static_cast<unsigned>(k)` is set, so `bits` = 5 sets positions 0 and 2.
  for (unsigned bits = 0; bits < 16; ++bits) {
    Chord chord;
    for (Key k : all_keys) chord.set(k, (bits >> static_cast<unsigned>(k)) & 1u);
    EXPECT_EQ(Chord::from_stored(chord.stored()), chord) << chord.stored();
    // Only `bits` = 0 may give an empty chord.
    EXPECT_EQ(chord.empty(), bits == 0);
  }
}

}  // namespace
}  // namespace tovra_core::shortcut
