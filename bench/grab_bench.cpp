// The grab on a private desktop (Xvfb with openbox, one test client): the time from the
// last event of a 200-event drag to the window standing at its final place, beside
// openbox's own Alt+drag of the same path; our CPU while the pointer moves for 10 s
// with no hold; and our processing of one pointer event during a move hold, from the
// input to the window write sent (last, since it floods the window manager).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/grab/grab.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"
#include "tovra_linux/x11/backend/x11_platform.h"

namespace {

using tovra_core::grab::Grab;
using tovra_core::platform::Input;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;
using tovra_test::XSession;
using Clock = std::chrono::steady_clock;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The desktop with one client window, and the model's Desktop, Settings and Grab on
// the Linux platform.
struct Bench {
  Bench() : x(start()) {
    auto [process, windows] = x.spawn_client({"--title", "grabbed", "--size", "300x200", "--pos", "100,100"});
    client = std::move(process);
    window = windows.at(0);
    x.wait_for_title("grabbed");
    setenv("DISPLAY", x.display().c_str(), 1);
    platform = std::make_unique<tovra_linux::x11::X11Platform>(app);
    desktop = tovra_core::desktop::Desktop::start(app, *platform);
    settings = app.create<tovra_core::settings::Settings>([](auto&) { return tovra_core::settings::Settings{}; });
    grab = Grab::start(app, *platform, desktop, settings);
    loop.run_until([&] { return knows_window(); }, std::chrono::seconds(10));
  }
  static XSession& start() {
    setenv("TOVRA_BUILD_DIR", TOVRA_BUILD_DIR_PATH, 0);
    return XSession::shared();
  }
  bool knows_window() {
    return app.read(desktop, [&](const tovra_core::desktop::Desktop& d) {
      for (const auto& e : d.apps())
        for (const auto& w : e.windows)
          if (w.id == window) return true;
      return false;
    });
  }
  void pointer(int px, int py) { x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}); }
  std::array<int, 4> frame() { return x.frame(window).value_or(std::array<int, 4>{}); }
  // Lets the model see the window where the server has it now.
  void settle() {
    loop.run_until([] { return false; }, std::chrono::milliseconds(150));
    loop.advance(std::chrono::milliseconds(100));
    loop.run_until_idle();
  }
  bool holding() { return app.read(grab, [](const Grab& g) { return g.hold.has_value(); }); }

  XSession& x;
  tovra_test::XLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_test::Process client;
  xcb_window_t window = 0;
  std::unique_ptr<tovra_linux::x11::X11Platform> platform;
  tovra_core::runtime::Handle<tovra_core::desktop::Desktop> desktop;
  tovra_core::runtime::Handle<tovra_core::settings::Settings> settings;
  tovra_core::runtime::Handle<Grab> grab;
};

Bench& bench() {
  static Bench b;
  return b;
}

constexpr std::chrono::milliseconds kDoubleClickGap{600};
constexpr int kScreenWidth = 1280;  // the private Xvfb's

// The xdotool command of a 200-event drag by (200 * direction, 0), one point per event.
std::vector<std::string> drag_path(int direction) {
  std::vector<std::string> argv{"xdotool"};
  for (int i = 0; i < 200; ++i) {
    argv.insert(argv.end(), {"mousemove_relative", "--", std::to_string(direction), "0"});
  }
  return argv;
}

// One drag of 200 events by 200 pixels, towards the middle of the screen: with our move
// chord (Ctrl+Shift held, no button) when `ours`, else with openbox's Alt + left-button
// drag. The time from the end of the xdotool command that sent it (its last event) to
// the window's frame standing at the place the drag leads to; absent when the frame is
// not there within 10 s. The benchmark's clock (our CPU) runs from the drag's first
// event to the frame at its place.
std::optional<double> drag(Bench& b, bool ours, benchmark::State& state) {
  state.PauseTiming();
  b.settle();
  const auto f = b.frame();
  const int direction = f[0] + f[2] / 2 < kScreenWidth / 2 ? 1 : -1;
  b.pointer(f[0] + 100, f[1] + 60);
  b.settle();
  if (ours) {
    b.x.run({"xdotool", "keydown", "ctrl+shift"});
    b.loop.run_until([&] { return b.holding(); }, std::chrono::seconds(2));
  } else {
    // A press within openbox's double-click time (500 ms) of the last release is a
    // double click, which starts no drag: let that time pass first.
    b.loop.run_until([] { return false; }, kDoubleClickGap);
    b.x.run({"xdotool", "keydown", "alt", "mousedown", "1"});
  }
  const std::array<int, 4> goal{f[0] + 200 * direction, f[1], f[2], f[3]};
  // Our loop runs while xdotool sends the drag, as a running Tovra does beside the
  // window manager: xdotool runs on its own thread, which notes its end and wakes the
  // loop. The frame is checked only from then on.
  std::atomic<bool> finished = false;
  Clock::time_point sent;
  std::thread sender([&] {
    b.x.run(drag_path(direction));
    sent = Clock::now();
    finished = true;
    b.loop.post([] {});
  });
  state.ResumeTiming();
  const bool arrived = b.loop.run_until([&] { return finished && b.frame() == goal; }, std::chrono::seconds(10));
  sender.join();
  const auto took = std::chrono::duration<double>(Clock::now() - sent).count();
  state.PauseTiming();
  if (ours) {
    b.x.run({"xdotool", "keyup", "ctrl+shift"});
    b.loop.run_until([&] { return !b.holding(); }, std::chrono::seconds(2));
  } else {
    b.x.run({"xdotool", "mouseup", "1", "keyup", "alt"});
  }
  state.ResumeTiming();
  if (!arrived) {
    const auto at = b.frame();
    std::fprintf(stderr, "drag ended at (%d, %d), expected (%d, %d)\n", at[0], at[1], goal[0], goal[1]);
    return std::nullopt;
  }
  return took;
}

// Argument 0: our move chord; 1: openbox's Alt+drag.
void BM_DragSettles(benchmark::State& state) {
  auto& b = bench();
  const bool ours = state.range(0) == 0;
  std::vector<double> times;
  for (auto _ : state) {
    // openbox at times starts no move for an Alt+drag: the frame stays where it was (the
    // cause was not found). Such a drag measures nothing and is tried again, up to three
    // times. Ours is never tried again.
    auto took = drag(b, ours, state);
    for (int tries = 1; !ours && !took && tries < 3; ++tries) took = drag(b, ours, state);
    if (!took) {
      state.SkipWithError("the window did not reach the end of the drag");
      break;
    }
    state.SetIterationTime(*took);
    times.push_back(*took * 1e3);
  }
  // The mean hides how the drags spread (a few drags wait long for a CPU): the fastest,
  // the median and the slowest, in milliseconds.
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters["min_ms"] = times.front();
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_DragSettles)->Arg(0)->Arg(1)->ArgNames({"openbox"})->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Our CPU share while xdotool moves the pointer continuously for 10 s and no chord is
// held: the loop turns on whatever the X connection brings.
void BM_IdleWhileThePointerMoves(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) {
    std::vector<std::string> argv{"xdotool"};
    for (int i = 0; i < 1000; ++i) {
      argv.insert(argv.end(), {"mousemove", std::to_string(200 + (i % 50) * 10), std::to_string(300 + (i % 7) * 20),
                               "sleep", "0.01"});
    }
    auto mover = b.x.spawn(argv);
    const double cpu0 = cpu_seconds();
    const auto t0 = Clock::now();
    b.loop.run_until([] { return false; }, std::chrono::seconds(10));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (cpu_seconds() - cpu0) / wall;
    mover.kill_now();
  }
}
BENCHMARK(BM_IdleWhileThePointerMoves)->Iterations(1)->Unit(benchmark::kSecond);

// One pointer event of a move hold: Grab::input to the position write handed to the
// X connection (flushed, not waited for).
void BM_MovePointerEvent(benchmark::State& state) {
  auto& b = bench();
  const auto f = b.frame();
  b.pointer(f[0] + 100, f[1] + 60);
  b.settle();
  b.app.update(b.grab, [](Grab& g, Grab::Cx& cx) { g.input(Input{Modifiers{.control = true, .shift = true}}, cx); });
  if (!b.holding()) {
    state.SkipWithError("no hold started");
    return;
  }
  double step = 0;
  for (auto _ : state) {
    step = step >= 40 ? 0 : step + 10;
    const Input at = Point{f[0] + 120 + step, f[1] + 60 + step};
    b.app.update(b.grab, [&](Grab& g, Grab::Cx& cx) { g.input(at, cx); });
  }
  b.app.update(b.grab, [](Grab& g, Grab::Cx& cx) { g.input(Input{Modifiers{}}, cx); });
  b.app.flush_effects();
  // The window manager works off the burst of moves long after the loop ends; wait
  // until the window stands still.
  auto last = b.frame();
  for (int calm = 0; calm < 3;) {
    b.settle();
    const auto now = b.frame();
    calm = now == last ? calm + 1 : 0;
    last = now;
  }
}
BENCHMARK(BM_MovePointerEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
