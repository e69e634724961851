// Global input and the Command-key observer.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/input/input.h"
#include "tovra_macos/modifiers/modifier_observer.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Input;
using tovra_core::platform::InputMask;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;

// Checks how native events become platform Input values and how input observers are set up and
// torn down. `input::input_of` maps an event type and flag word to an optional Input, taking
// pointer positions from the simulated pointer. `observe_input` and `observe_modifiers` register
// monitors in the sim, and these stay live until the returned observer is dropped.
class InputTest : public tovra_test::MacSim {};

TEST_F(InputTest, EventsBecomeInputsByType) {
  // Pointer cases take this position rather than anything in the event, so all of them expect 300,
  // 200.
  sim.move_pointer({300, 200});
  struct Case {
    std::uint64_t type;
    std::uint64_t flags;
    std::optional<Input> expected;
  } cases[] = {
      {5, 0, Input{Point{300, 200}}},
      {6, 0, Input{Point{300, 200}}},
      {7, 0, Input{Point{300, 200}}},
      {27, 0, Input{Point{300, 200}}},
      {12, 0x40000 | 0x80000, Input{Modifiers{true, true, false, false}}},
      {12, 0x20000 | 0x100000, Input{Modifiers{false, false, true, true}}},
      {12, 0x10000 | 0x800000, Input{Modifiers{}}},  // caps lock and fn are ignored
      {1, 0, std::nullopt},
      {10, 0x100000, std::nullopt},
  };
  // Streaming the type identifies a failing case, since several cases share type 12.
  for (const auto& c : cases) EXPECT_EQ(input::input_of({c.type, c.flags}), c.expected) << "type " << c.type;
}

TEST_F(InputTest, PointerEventsWithoutAScreenGiveNothing) {
  sim.remove_display(main_display);
  // With the display removed, a type that gave a point above now gives nothing.
  EXPECT_EQ(input::input_of({5, 0}), std::nullopt);
}

TEST_F(InputTest, TheObserverRelaysGlobalAndOwnEventsUntilDropped) {
  std::vector<Input> seen;
  // Only pointer moves pass this mask, so the Command flag change below is dropped.
  auto observer = platform.observe_input(InputMask::PointerMoved, [&](const Input& i) { seen.push_back(i); });
  ASSERT_TRUE(observer);
  sim.move_pointer({10, 20});
  sim.set_modifiers(0x100000);  // not in the mask
  sim.own_event({6, 0});
  loop.run_until_idle();
  // The global move and the program's own event each report the current pointer position, so the
  // same point appears twice.
  EXPECT_EQ(seen, (std::vector<Input>{Point{10, 20}, Point{10, 20}}));
  // The program's own event is passed on unchanged.
  EXPECT_EQ(sim.passed_local_events(), (std::vector<system::NsEvent>{{6, 0}}));

  observer.reset();
  // Resetting the observer removes every monitor it installed.
  EXPECT_EQ(sim.live_monitors(), 0u);
  sim.move_pointer({30, 40});
  loop.run_until_idle();
  // Still two, because the move after the reset reaches no one.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputTest, WithoutMonitorsThereIsNoObserver) {
  sim.refuse_monitors(true);
  // When monitors are refused, `observe_input` returns null instead of an observer that would
  // never fire.
  EXPECT_EQ(platform.observe_input(InputMask::FlagsChanged, [](const Input&) {}), nullptr);
  modifiers::ModifierObserver modifiers([](bool) {});
  // The modifier observer can still be constructed; it simply holds no monitors.
  EXPECT_EQ(modifiers.monitor_count(), 0u);
}

TEST_F(InputTest, TheCommandObserverReportsTheCommandBitOnEveryChange) {
  std::vector<bool> seen;
  auto observer = platform.observe_modifiers([&](bool command) { seen.push_back(command); });
  sim.set_modifiers(0x100000);
  sim.set_modifiers(0x100000 | 0x20000);  // shift added, Command unchanged
  sim.set_modifiers(0);
  loop.run_until_idle();
  // A report arrives on every flags change even when Command stays held, so adding shift repeats
  // true.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
  sim.set_modifiers(0x100000);
  // `command_held` gives the current state without the loop being run.
  EXPECT_TRUE(platform.command_held());
  sim.set_modifiers(0x80000);
  // 0x80000 on its own lacks the Command bit.
  EXPECT_FALSE(platform.command_held());
}

}  // namespace
}  // namespace tovra_macos
