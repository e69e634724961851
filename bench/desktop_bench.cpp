// The desktop model over a simulated desktop of 200 applications with 20 windows each.
//
// The model measures its 8 ms pass budget on the App's clock. Here the App runs on a
// loop whose clock is the real monotonic clock, so passes end when real time runs out
// and their real lengths are what the full-refresh benchmark reports. The simulated
// system keeps a virtual loop of its own (it spends no time there: no request costs).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/mac_system.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_macos/platform/mac_platform.h"

namespace {

using namespace tovra_core;
using desktop::Desktop;
using desktop::DesktopContext;
using runtime::Duration;
using runtime::Instant;

constexpr int app_count = 200;
constexpr int windows_per_app = 20;
constexpr int space_count = 8;  // 200 × 20 windows over 8 Spaces: 500 windows on each

// The CPU time this thread has used: a pass's own work, without the time the machine
// gave to other processes meanwhile.
Duration thread_cpu_now() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return runtime::duration(now.tv_sec, now.tv_nsec);
}

// How long one timer ran, on the wall clock and in CPU time.
struct Ran {
  Duration wall{};
  Duration cpu{};
};

// A single-threaded loop on the real monotonic clock. Timers fire in deadline order
// once due; `run_due` records how long each one ran.
class RealTimeLoop final : public runtime::Loop {
 public:
  Instant now() const override { return std::chrono::steady_clock::now() - epoch_; }
  runtime::WallTime wall_now() const override { return std::chrono::system_clock::now(); }
  runtime::TimerId start_timer(Duration delay, std::function<void()> fire) override {
    const runtime::TimerId id = next_id_++;
    const Instant due = now() + std::max(delay, Duration::zero());
    timers_.emplace(std::make_pair(due, id), std::move(fire));
    deadlines_.emplace(id, due);
    return id;
  }
  void cancel_timer(runtime::TimerId id) override {
    auto found = deadlines_.find(id);
    if (found == deadlines_.end()) return;
    timers_.erase({found->second, id});
    deadlines_.erase(found);
  }
  void post(std::function<void()> work) override { posted_.push_back(std::move(work)); }
  runtime::WatchId watch_fd(int, std::function<void()>) override { return 0; }
  void unwatch_fd(runtime::WatchId) override {}
  void quit(int) override {}

  // Runs posted work and every due timer until none is left.
  template <class OnTimer>
  void run_due(OnTimer on_timer) {
    for (;;) {
      if (!posted_.empty()) {
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& work : batch) work();
        continue;
      }
      if (timers_.empty() || timers_.begin()->first.first > now()) return;
      auto first = timers_.begin();
      auto fire = std::move(first->second);
      deadlines_.erase(first->first.second);
      timers_.erase(first);
      const Instant began = now();
      const Duration began_cpu = thread_cpu_now();
      fire();
      on_timer(Ran{now() - began, thread_cpu_now() - began_cpu});
    }
  }

 private:
  const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  runtime::TimerId next_id_ = 1;
  std::map<std::pair<Instant, runtime::TimerId>, std::function<void()>> timers_;
  std::map<runtime::TimerId, Instant> deadlines_;
  std::vector<std::function<void()>> posted_;
};

// The simulated desktop, and a Desktop started on it with every job worked off. The
// periodic timers are stopped so that nothing but the measured work runs.
struct World {
  RealTimeLoop loop;
  runtime::App app{loop};
  runtime::VirtualLoop sim_loop;
  tovra_macos::sim::MacSystem mac{app, sim_loop};
  tovra_macos::MacPlatform platform;
  runtime::Handle<Desktop> desktop;
  std::vector<std::uint64_t> spaces;
  std::vector<std::pair<std::int32_t, std::uint32_t>> windows;

  World() {
    const auto display = mac.add_display({0, 0, 2560, 1440});
    spaces.push_back(mac.current_space(display));
    while (spaces.size() < space_count) spaces.push_back(mac.add_space(display));
    for (int a = 0; a < app_count; ++a) {
      const std::string name = "Application " + std::to_string(a);
      tovra_macos::sim::AppSpec app_spec;
      app_spec.name = name;
      app_spec.path = "/Applications/" + name + ".app";
      const auto pid = mac.add_app(std::move(app_spec));
      for (int w = 0; w < windows_per_app; ++w) {
        tovra_macos::sim::WindowSpec desc;
        desc.pid = pid;
        desc.title = "Document " + std::to_string(w);
        desc.frame = {double(40 + w * 10), double(40 + w * 10), 900, 700};
        desc.spaces = {spaces[(a * windows_per_app + w) % space_count]};
        windows.emplace_back(pid, mac.add_window(std::move(desc)));
      }
    }
    drain();
    restart();
    drain();
  }

  // A Desktop started afresh on the simulation, its periodic timers stopped; its
  // start-up jobs are left queued.
  void restart() {
    desktop = {};
    desktop = Desktop::start(app, platform);
    app.update(desktop, [](Desktop& d, DesktopContext&) { d.pause_periodic(); });
  }

  // Runs everything that is due, the job passes included, until the queue is empty.
  void drain(std::vector<Ran>* passes = nullptr) {
    for (;;) {
      loop.run_due([&](Ran ran) {
        if (passes) passes->push_back(ran);
      });
      if (!desktop) return;
      bool idle = app.read(desktop, [](const Desktop& d) { return d.jobs().empty() && !d.pass_pending(); });
      if (idle) return;
    }
  }
};

World& world() {
  static World instance;
  return instance;
}

void BM_SyncApplications(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    w.app.update(w.desktop, [](Desktop& d, DesktopContext&) {
      d.sync_applications(d.system().window_ids_by_process());
      benchmark::DoNotOptimize(d.apps().data());
    });
  }
}
BENCHMARK(BM_SyncApplications)->Unit(benchmark::kMillisecond);

// A full refresh of a model that has just started and listed nothing yet (as when
// Accessibility is granted right after start-up), worked off to the end in passes between which the loop runs: every application is
// listed, its windows on other Spaces searched for and its icon rendered.
void BM_FullRefresh(benchmark::State& state) {
  auto& w = world();
  std::size_t passes = 0;
  Duration longest{};
  Duration longest_cpu{};
  for (auto _ : state) {
    state.PauseTiming();
    w.restart();
    state.ResumeTiming();
    std::vector<Ran> lengths;
    w.app.update(w.desktop, [](Desktop& d, DesktopContext& cx) { d.refresh(cx); });
    w.drain(&lengths);
    passes = lengths.size();
    for (const auto& l : lengths) {
      longest = std::max(longest, l.wall);
      longest_cpu = std::max(longest_cpu, l.cpu);
    }
  }
  auto in_ms = [](Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  state.counters["passes"] = double(passes);
  state.counters["longest_pass_ms"] = in_ms(longest);
  state.counters["longest_pass_cpu_ms"] = in_ms(longest_cpu);
  state.counters["overrun_ms"] = std::max(0.0, in_ms(longest) - in_ms(desktop::pass_budget));
  state.counters["overrun_cpu_ms"] = std::max(0.0, in_ms(longest_cpu) - in_ms(desktop::pass_budget));
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest single jobs of a refresh: one application's window listing, and one
// whole search over its element ids (the simulated system's clock, which bounds a
// search step, does not move here, so a step always runs the search to its end).
void BM_ListedWindows(benchmark::State& state) {
  auto& w = world();
  const auto pid = w.windows.front().first;
  for (auto _ : state) benchmark::DoNotOptimize(w.platform.listed_windows(pid));
}
BENCHMARK(BM_ListedWindows)->Unit(benchmark::kMicrosecond);

void BM_WholeSearch(benchmark::State& state) {
  auto& w = world();
  const auto pid = w.windows.front().first;
  for (auto _ : state) {
    std::uint64_t cursor = 0;
    benchmark::DoNotOptimize(w.platform.walk_step(pid, cursor, desktop::pass_budget));
  }
}
BENCHMARK(BM_WholeSearch)->Unit(benchmark::kMillisecond);

// Registering every application and window with the watcher, as after each pass.
void BM_Follow(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) w.app.update(w.desktop, [](Desktop& d, DesktopContext&) { d.follow(); });
}
BENCHMARK(BM_Follow)->Unit(benchmark::kMillisecond);

// The first registration of everything: a watcher that watches nothing yet gets 200
// observers and registers the notifications of 4,000 windows.
void BM_FollowFirst(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    w.app.update(w.desktop, [](Desktop& d, DesktopContext&) { d.watcher()->retain({}); });
    state.ResumeTiming();
    w.app.update(w.desktop, [](Desktop& d, DesktopContext&) { d.follow(); });
  }
}
BENCHMARK(BM_FollowFirst)->Unit(benchmark::kMillisecond);

void BM_WindowsOn(benchmark::State& state) {
  auto& w = world();
  const auto space = w.spaces.front();
  std::size_t count = 0;
  for (auto _ : state) {
    w.app.read(w.desktop, [&](const Desktop& d) {
      auto placed = d.windows_on(space);
      count = placed.size();
      benchmark::DoNotOptimize(placed.data());
    });
  }
  state.counters["windows"] = double(count);
}
BENCHMARK(BM_WindowsOn)->Unit(benchmark::kMicrosecond);

// One flush of 1,000 pending changes: window changes, each read again.
void BM_Flush(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    w.app.update(w.desktop, [&](Desktop& d, DesktopContext& cx) {
      for (std::size_t i = 0; i < 1000; ++i) {
        const auto& [pid, id] = w.windows[i * 4];
        d.apply(platform::Change::window_changed(pid, id), cx);
      }
    });
    state.ResumeTiming();
    w.app.update(w.desktop, [](Desktop& d, DesktopContext& cx) { d.flush(cx); });
  }
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
