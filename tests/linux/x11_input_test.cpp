// Global modifiers and pointer motion from XInput 2 raw events, without taking the keys
// away from the focused client.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <xcb/xinput.h>

#include "linux/support/x_fixture.h"

namespace tovra_test {
namespace {

using tovra_core::platform::Input;
using tovra_core::platform::InputMask;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;

class X11Input : public XTest {};

TEST_F(X11Input, ModifiersAndMotionArriveWhileTheKeysStillReachXterm) {
  auto& input = backend->input();
  ASSERT_TRUE(input.available());
  std::vector<Modifiers> flags;
  std::vector<Point> points;
  std::vector<bool> commands;
  auto flag_observer = input.observe_input(InputMask::FlagsChanged, [&](const Input& i) {
    ASSERT_TRUE(std::holds_alternative<Modifiers>(i));
    flags.push_back(std::get<Modifiers>(i));
  });
  auto pointer_observer = input.observe_input(InputMask::PointerMoved, [&](const Input& i) {
    ASSERT_TRUE(std::holds_alternative<Point>(i));
    points.push_back(std::get<Point>(i));
  });
  auto command_observer = input.observe_modifiers([&](bool command) { commands.push_back(command); });
  ASSERT_TRUE(flag_observer && pointer_observer && command_observer);

  const auto typed = std::filesystem::temp_directory_path() / ("tovra-typed-" + std::to_string(getpid()));
  auto term = x.spawn({"xterm", "-T", "typing", "-e", "sh", "-c", "read line; echo \"$line\" > " + typed.string()});
  auto window = x.wait_for_title("typing");
  ASSERT_TRUE(window);
  x.run({"wmctrl", "-i", "-a", std::to_string(*window)});
  ASSERT_TRUE(x.wait_until([&] { return x.cardinals(x.root(), "_NET_ACTIVE_WINDOW") == std::vector<std::uint32_t>{*window}; }));

  x.run({"xdotool", "keydown", "Shift_L"});
  EXPECT_TRUE(until([&] { return !flags.empty() && flags.back() == Modifiers{false, false, true, false}; }));
  x.run({"xdotool", "keydown", "Control_L", "keydown", "Alt_L"});
  EXPECT_TRUE(until([&] { return !flags.empty() && flags.back() == Modifiers{true, true, true, false}; }));
  x.run({"xdotool", "keyup", "Alt_L", "keyup", "Control_L", "keyup", "Shift_L"});
  EXPECT_TRUE(until([&] { return !flags.empty() && flags.back() == Modifiers{}; }));

  x.run({"xdotool", "keydown", "Super_L"});
  EXPECT_TRUE(until([&] { return !commands.empty() && commands.back(); }));
  EXPECT_TRUE(input.command_held());
  x.run({"xdotool", "keyup", "Super_L"});
  EXPECT_TRUE(until([&] { return !commands.empty() && !commands.back(); }));
  EXPECT_FALSE(input.command_held());

  x.run({"xdotool", "mousemove", "600", "400"});
  x.run({"xdotool", "mousemove_relative", "7", "5"});
  EXPECT_TRUE(until([&] { return !points.empty() && points.back() == Point{607, 405}; }));

  // Nothing was grabbed: the text typed meanwhile reached the shell in the xterm.
  x.run({"xdotool", "type", "--delay", "0", "hello"});
  x.run({"xdotool", "key", "Return"});
  EXPECT_TRUE(term.wait_exit(std::chrono::seconds(5)));
  std::ifstream in(typed);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "hello");
  std::filesystem::remove(typed);

  // A dropped observer hears nothing more.
  flag_observer.reset();
  const auto before = flags.size();
  x.run({"xdotool", "key", "Shift_L"});
  EXPECT_TRUE(until([&] { return commands.size() >= 4; }));
  EXPECT_EQ(flags.size(), before);
}

TEST_F(X11Input, RawPointerEventsArriveOnlyWhileAPointerObserverExists) {
  auto& input = backend->input();
  ASSERT_TRUE(input.available());
  auto& connection = session().connection();
  int motions = 0;
  std::vector<Modifiers> flags;
  const auto listener = connection.add_listener([&](const xcb_generic_event_t& e) {
    const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(e);
    if ((e.response_type & 0x7f) == XCB_GE_GENERIC && ge.extension == connection.extensions().xinput_opcode &&
        ge.event_type == XCB_INPUT_RAW_MOTION) {
      ++motions;
    }
  });
  auto flag_observer = input.observe_input(InputMask::FlagsChanged, [&](const Input& i) {
    flags.push_back(std::get<Modifiers>(i));
  });
  // Moves the pointer (relative motion: a warp makes no raw event), then presses Shift:
  // once the key has arrived, so has any motion sent before it.
  const auto move_then_key = [&](int px) {
    x.run({"xdotool", "mousemove", std::to_string(px), "300", "mousemove_relative", "20", "20"});
    const auto before = flags.size();
    x.run({"xdotool", "key", "Shift_L"});
    return until([&] { return flags.size() >= before + 2; });
  };
  ASSERT_TRUE(move_then_key(100));
  EXPECT_EQ(motions, 0);

  auto pointer_observer = input.observe_input(InputMask::PointerMoved, [](const Input&) {});
  ASSERT_TRUE(move_then_key(200));
  EXPECT_GT(motions, 0);

  pointer_observer.reset();
  const int held = motions;
  ASSERT_TRUE(move_then_key(300));
  EXPECT_EQ(motions, held);
  connection.remove_listener(listener);
}

// With no pointer query in flight, the place of relative motion is handed on by the very
// drain that reads its raw event, with no reply waited for, and it is where the server
// has put the pointer, held at the screen's edges too. A move the events do not show (an
// absolute XTEST move makes no raw event) is corrected by the pointer query that follows.
TEST_F(X11Input, RelativeMotionIsHandedOnAsItIsReadAndTheQueryCorrectsIt) {
  auto& input = backend->input();
  ASSERT_TRUE(input.available());
  auto& connection = session().connection();
  x.run({"xdotool", "mousemove", "600", "400"});
  std::vector<Point> points;
  auto observer = input.observe_input(InputMask::PointerMoved, [&](const Input& i) { points.push_back(std::get<Point>(i)); });
  ASSERT_TRUE(until([&] { return !points.empty() && points.back() == Point{600, 400}; }));

  // The place handed on by the end of each drain that read raw motion (this idle work
  // runs after the input hub's).
  bool read_motion = false;
  std::vector<Point> after_motion;
  const auto listener = connection.add_listener([&](const xcb_generic_event_t& e) {
    const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(e);
    read_motion |= (e.response_type & 0x7f) == XCB_GE_GENERIC && ge.extension == connection.extensions().xinput_opcode &&
                   ge.event_type == XCB_INPUT_RAW_MOTION;
  });
  const auto idle = connection.add_idle([&] {
    if (read_motion) after_motion.push_back(points.back());
    read_motion = false;
  });
  const auto pointer = [&] {
    auto* probe = x.probe();
    auto reply = xcb_query_pointer_reply(probe, xcb_query_pointer(probe, x.root()), nullptr);
    const Point at{double(reply->root_x), double(reply->root_y)};
    std::free(reply);
    return at;
  };

  struct Step {
    int dx, dy;
  };
  for (const auto [dx, dy] : {Step{7, 5}, Step{-30, 12}, Step{2000, 0}, Step{-3, -2000}}) {
    // The reply to the query of the last step is in and taken.
    connection.sync();
    loop.run_until_idle();
    after_motion.clear();
    x.run({"xdotool", "mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
    const auto real = pointer();
    ASSERT_TRUE(until([&] { return !after_motion.empty(); }));
    EXPECT_EQ(after_motion.front(), real) << dx << ", " << dy;
  }

  x.run({"xdotool", "mousemove", "100", "100", "mousemove_relative", "--", "3", "4"});
  EXPECT_TRUE(until([&] { return points.back() == Point{103, 104}; }));
  connection.remove_listener(listener);
  connection.remove_listener(idle);
}

}  // namespace
}  // namespace tovra_test
