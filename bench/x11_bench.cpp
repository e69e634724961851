// The X11 backend on a private desktop: reading every application and window of 200
// client windows (beside `wmctrl -lpG` reading the same), the window under a point (over
// a window and over none), and one capture of a 1280 × 800 frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>

#include "support/cpu_time.h"
#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/backend.h"
#include "tovra_linux/x11/capture/capturer.h"

namespace {

using tovra_test::XSession;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The desktop, the backend and the 200 windows: 20 clients of 10 windows each.
struct Bench {
  Bench() : x(start()) {
    for (int i = 0; i < 20; ++i) {
      clients.push_back(x.spawn_client({"--title", "bench " + std::to_string(i), "--class", "bench" + std::to_string(i),
                                        "--count", "10", "--size", "240x160"})
                            .first);
    }
    x.wait_until([&] { return x.client_list().size() >= 200; }, std::chrono::seconds(30));
    backend = tovra_linux::x11::Backend::open(app, x.display());
  }
  static XSession& start() {
    setenv("TOVRA_BUILD_DIR", TOVRA_BUILD_DIR_PATH, 0);
    return XSession::shared();
  }

  XSession& x;
  tovra_test::XLoop loop;
  tovra_core::runtime::App app{loop};
  std::vector<tovra_test::Process> clients;
  std::unique_ptr<tovra_linux::x11::Backend> backend;
};

Bench& bench() {
  static Bench b;
  return b;
}

// Our read of every application and window from an empty cache, side by side with
// `wmctrl -lpG` listing the same windows, alternating in each iteration so that both meet
// the same load. Ours is timed twice: until every window is listed (the first sweep), and
// until the records' second sweep is in as well (the loop turned until it is); the next
// read starts only then. Reported per read: wall time of each, our thread's CPU time and
// the X server's CPU time, both up to the end of the second sweep.
void BM_ReadBesideWmctrl(benchmark::State& state) {
  auto& b = bench();
  auto& s = b.backend->session();
  const pid_t server = tovra_bench::child_named("Xvfb");
  constexpr int kReads = 5;  // our reads per wmctrl run: ours is the short one
  double ours_wall = 0, ours_complete = 0, ours_cpu = 0, ours_server = 0, theirs_wall = 0, theirs_server = 0;
  std::size_t windows = 0, lines = 0;
  bool complete = true;
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      const auto start = Clock::now();
      const double cpu = tovra_bench::thread_cpu_seconds(), server_cpu = tovra_bench::cpu_seconds_of(server);
      s.invalidate();
      windows = 0;
      for (const auto& app : s.running_applications()) windows += s.listed_windows(app.pid).size();
      ours_wall += seconds_since(start);
      complete = b.loop.run_until([&] { return !s.reading(); }, std::chrono::seconds(5)) && complete;
      ours_complete += seconds_since(start);
      ours_cpu += tovra_bench::thread_cpu_seconds() - cpu;
      ours_server += tovra_bench::cpu_seconds_of(server) - server_cpu;
    }
    const auto start = Clock::now();
    const double server_cpu = tovra_bench::cpu_seconds_of(server);
    const auto result = b.x.run({"wmctrl", "-lpG"});
    theirs_server += tovra_bench::cpu_seconds_of(server) - server_cpu;
    theirs_wall += seconds_since(start);
    lines = std::count(result.out.begin(), result.out.end(), '\n');
  }
  const double reads = double(state.iterations()) * kReads, runs = double(state.iterations());
  state.counters["windows"] = double(windows);
  state.counters["wmctrl_windows"] = double(lines);
  if (!complete) state.SkipWithError("a second sweep did not come in");
  state.counters["ours_ms"] = 1e3 * ours_wall / reads;
  state.counters["ours_complete_ms"] = 1e3 * ours_complete / reads;
  state.counters["ours_cpu_ms"] = 1e3 * ours_cpu / reads;
  state.counters["ours_server_cpu_ms"] = 1e3 * ours_server / reads;
  state.counters["wmctrl_ms"] = 1e3 * theirs_wall / runs;
  state.counters["wmctrl_server_cpu_ms"] = 1e3 * theirs_server / runs;
  state.counters["wmctrl_over_ours"] = (theirs_wall / runs) / (ours_wall / reads);
  state.counters["wmctrl_over_complete"] = (theirs_wall / runs) / (ours_complete / reads);
}
BENCHMARK(BM_ReadBesideWmctrl)->Iterations(20)->Unit(benchmark::kMillisecond);

// A desktop event as focus changes bring them: the stacking order written again (with
// the same windows), and read by the backend's connection before the measured call.
void restack_event(Bench& b) {
  auto* c = b.x.probe();
  const auto stacking = b.x.cardinals(b.x.root(), "_NET_CLIENT_LIST_STACKING");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, b.x.root(), b.x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW,
                      32, static_cast<std::uint32_t>(stacking.size()), stacking.data());
  xcb_flush(c);
  b.loop.turn(std::chrono::milliseconds(500));
}

void BM_WindowAt(benchmark::State& state) {
  auto& b = bench();
  auto& s = b.backend->session();
  const bool after_event = state.range(0) != 0;
  s.snapshot();
  b.loop.run_until([&] { return !s.reading(); });  // every record movable or not, as known
  for (auto _ : state) {
    if (after_event) {
      state.PauseTiming();
      restack_event(b);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(s.window_at({640, 400}));
  }
}
BENCHMARK(BM_WindowAt)->Arg(0)->Arg(1)->ArgNames({"after_event"})->Unit(benchmark::kMicrosecond);

// Right after an event at a point where no window is: every client is looked at.
void BM_WindowAtOverNoWindow(benchmark::State& state) {
  auto& b = bench();
  auto& s = b.backend->session();
  for (auto _ : state) {
    state.PauseTiming();
    restack_event(b);
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.window_at({-5, -5}));
  }
}
BENCHMARK(BM_WindowAtOverNoWindow)->Unit(benchmark::kMicrosecond);

void BM_Capture1280x800(benchmark::State& state) {
  auto& x = bench().x;
  // A client whose openbox frame is 1280 × 800 (extents 1, 1, 20, 5 around it).
  static auto big = x.spawn_client({"--title", "capture me", "--size", "1278x775", "--pos", "0,0"});
  x.wait_for_title("capture me");
  auto connection = tovra_linux::x11::Connection::open(x.display());
  tovra_linux::x11::redirect_top_levels(*connection);
  tovra_linux::x11::CaptureCache cache;
  std::uint32_t width = 0, height = 0;
  for (auto _ : state) {
    auto taken = tovra_linux::x11::Capturer::take(*connection, cache, big.second[0], 0, 0);
    if (!taken) {
      state.SkipWithError("no picture");
      break;
    }
    width = taken->width, height = taken->height;
    benchmark::DoNotOptimize(taken->buffer);
  }
  state.counters["width"] = width;
  state.counters["height"] = height;
}
BENCHMARK(BM_Capture1280x800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
