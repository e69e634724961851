// The application's costs: building the panel content for a large desktop, and the
// program's idle cost with its panels closed.
//
// Runs on Qt's offscreen platform (no display needed). The idle benchmark runs the Qt
// event loop for TOVRA_IDLE_SECONDS (default 60) on a desktop of 20 windows and reports
// the CPU share, the resident memory and the timer wake-ups of that span.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "sim/mac_system.h"
#include "support/null_platform.h"
#include "tovra/panel/edge_panel.h"
#include "tovra/qt_loop.h"
#include "tovra/root/root.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_macos/platform/mac_platform.h"

namespace {

using namespace tovra_core;
using namespace tovra_core::platform;

// Creates the one QApplication on first call and returns the same one after. The offscreen
// platform goes into the environment before construction, because QApplication reads it as it
// starts. argc and argv are static because Qt needs them to stay valid for as long as the
// application lives.
QApplication& qt() {
  static int argc = 1;
  static char name[] = "app_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *application;
}

// Starts Permissions, Appearance, Desktop and Settings on the given app and platform, in that
// order. Settings are read from the platform when their handle is created. The model keeps the
// addresses of app and platform, so both must outlive it.
tovra::Model start_model(runtime::App& app, platform::Platform& platform) {
  tovra::Model model;
  model.app = &app;
  model.platform = &platform;
  model.permissions = permissions::Permissions::start(app, platform);
  model.appearance = appearance::Appearance::start(app, platform);
  model.desktop = desktop::Desktop::start(app, platform);
  model.settings =
      app.create<settings::Settings>([&platform](auto&) { return settings::Settings::read(platform); });
  return model;
}

// 300 windows of 30 applications over 4 desktops of one simulated display, filled in.
struct LargeDesktop {
  runtime::VirtualLoop loop;
  runtime::App app{loop};
  tovra_macos::sim::MacSystem sim{app, loop};
  tovra_macos::MacPlatform platform;
  tovra::Model model;
  // Members are initialised in declaration order, so sim already exists when add_display runs
  // here.
  std::uint32_t display = sim.add_display({0, 0, 1920, 1080}, 1.0);

  LargeDesktop() {
    // The display's current space plus three added ones make four. Window w goes to spaces[w % 4],
    // so each app's 10 windows split 3, 3, 2, 2 over them: windows 0, 4 and 8 land on the first
    // space.
    std::vector<std::uint64_t> spaces{sim.current_space(display)};
    for (int i = 0; i < 3; ++i) spaces.push_back(sim.add_space(display));
    for (int a = 0; a < 30; ++a) {
      const auto pid = sim.add_app({"App " + std::to_string(a), "com.example.a" + std::to_string(a),
                                    "/Applications/A" + std::to_string(a) + ".app"});
      // Every third app (0, 3, …, 27) gets a badge, 10 apps in all.
      if (a % 3 == 0) sim.set_badge(pid, std::to_string(a));
      for (int w = 0; w < 10; ++w) {
        tovra_macos::sim::WindowSpec desc;
        desc.pid = pid;
        desc.title = "Window " + std::to_string(a) + "." + std::to_string(w);
        desc.spaces = {spaces[static_cast<std::size_t>(w % 4)]};
        sim.add_window(desc);
      }
    }
    // The model is started only once the simulation holds all 30 apps and 300 windows.
    model = start_model(app, platform);
    loop.advance(runtime::duration(6));  // the job passes and the first badge refresh
  }
  // Sums the windows of every app entry the model holds, read through app.read, so it counts what
  // the model has listed.
  std::size_t window_count() {
    return app.read(model.desktop, [](const desktop::Desktop& d) {
      std::size_t n = 0;
      for (const auto& e : d.apps()) n += e.windows.size();
      return n;
    });
  }
};

// The content as values: every tile's item and its built tile.
void BM_PanelContentItems(benchmark::State& state) {
  LargeDesktop desktop;
  const auto design = tovra::theme::Design::from(tovra::theme::Brightness::Light, std::nullopt, false);
  // Takes the first screen's display id, which needs at least one screen in the model.
  const auto id = desktop.app.read(desktop.model.desktop, [](const desktop::Desktop& d) { return d.screens()[0].display_id; });
  std::size_t tiles = 0;
  for (auto _ : state) {
    // Items and tiles are built anew each iteration; only the last iteration's count is kept for
    // the counter.
    auto items = tovra::panel::panel_items(desktop.model, id, design, platform::Side::Right);
    for (auto& item : items) benchmark::DoNotOptimize(item.build(tovra::rows::VisualState::Rest));
    tiles = items.size();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["windows"] = static_cast<double>(desktop.window_count());
}
BENCHMARK(BM_PanelContentItems)->Unit(benchmark::kMillisecond);

// A whole rebuild of an open panel's widgets after a model change (tiles reused by key).
void BM_PanelRebuild(benchmark::State& state) {
  // A QApplication must exist before any QWidget is made, so this call comes first.
  qt();
  LargeDesktop desktop;
  const auto id = desktop.app.read(desktop.model.desktop, [](const desktop::Desktop& d) { return d.screens()[0].display_id; });
  // The host gives the panel a 250 by 1000 parent to lay its tiles into.
  QWidget host;
  host.resize(250, 1000);
  tovra::panel::EdgePanel panel(desktop.model, id, &host);
  for (auto _ : state) panel.rebuild();
  state.counters["tiles"] = static_cast<double>(panel.tiles().size());
}
BENCHMARK(BM_PanelRebuild)->Unit(benchmark::kMillisecond);

// A desktop of 20 windows for the idle run.
class SmallDesktop final : public tovra_test::NullPlatform {
 public:
  // One screen with display id 1, and two spaces with ids 0 and 1, of which only 1 counts as
  // current.
  std::vector<Screen> screens() override { return {Screen{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true, "S", 1}}; }
  std::vector<Space> spaces() override { return {{0, "S", 1, false}, {1, "S", 2, false}}; }
  std::uint64_t current_space(const std::string&) override { return 1; }
  bool is_current(const Space& s) override { return s.id == 1; }
  std::vector<Application> running_applications() override {
    std::vector<Application> apps;
    // Four applications with pids 100 through 103.
    for (int a = 0; a < 4; ++a) apps.push_back({"App " + std::to_string(a), {}, {}, {}, 100 + a, a == 0, false});
    return apps;
  }
  std::vector<Window> listed_windows(std::int32_t pid) override {
    std::vector<Window> out;
    // Each process gets five windows whose id is pid * 100 + w. For example, pid 101 gives ids
    // 10100 to 10104.
    for (std::uint32_t w = 0; w < 5; ++w) {
      out.push_back({"Window " + std::to_string(w), {1 + w % 2}, {}, {100, 100, 600, 400},
                     static_cast<std::uint32_t>(pid) * 100 + w, pid, false, false});
    }
    return out;
  }
  WindowIds window_ids_by_process() override {
    WindowIds ids;
    for (int a = 0; a < 4; ++a)
      for (std::uint32_t w = 0; w < 5; ++w) ids[100 + a].insert(static_cast<std::uint32_t>(100 + a) * 100 + w);
    return ids;
  }
  // Every window refresh reports success, and both permissions report as granted.
  bool refresh(Window&) override { return true; }
  bool is_trusted() override { return true; }
  bool has_screen_recording() override { return true; }
};

// Reads VmRSS from /proc/self/status, a Linux-only file, where the value is in kB. atof starts
// after the 6-character prefix, skips the spaces and stops at " kB". For example, "VmRSS:   51200
// kB" gives 50.0. The result is 0 if no such line is found.
double resident_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// Adds the process's user and system time. Seconds and microseconds are summed separately, so
// microsecond parts whose sum passes 1e6 still add correctly.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the timers the program arms on the Qt loop.
class CountingLoop final : public runtime::Loop {
 public:
  // The inner QtLoop does all the work. armed counts every start_timer call, including timers that
  // are later cancelled.
  tovra::QtLoop inner;
  std::size_t armed = 0;
  runtime::Instant now() const override { return inner.now(); }
  runtime::WallTime wall_now() const override { return inner.wall_now(); }
  runtime::TimerId start_timer(runtime::Duration d, std::function<void()> f) override {
    ++armed;
    return inner.start_timer(d, std::move(f));
  }
  void cancel_timer(runtime::TimerId id) override { inner.cancel_timer(id); }
  void post(std::function<void()> w) override { inner.post(std::move(w)); }
  runtime::WatchId watch_fd(int fd, std::function<void()> r) override { return inner.watch_fd(fd, std::move(r)); }
  void unwatch_fd(runtime::WatchId id) override { inner.unwatch_fd(id); }
  void quit(int status) override { inner.quit(status); }
};

void BM_IdleClosedPanels(benchmark::State& state) {
  qt();
  const char* seconds_text = std::getenv("TOVRA_IDLE_SECONDS");
  // atoi turns text that is not a number into 0.
  const int seconds = seconds_text ? std::atoi(seconds_text) : 60;
  for (auto _ : state) {
    CountingLoop loop;
    runtime::App app(loop);
    SmallDesktop platform;
    auto model = start_model(app, platform);
    // Core shares the model's desktop and settings handles.
    Core core;
    core.desktop = model.desktop;
    core.settings = model.settings;
    auto root = std::make_unique<tovra::root::Root>(core, model);
    // Settle: the first passes and the panel build.
    QTimer::singleShot(2000, [] { QCoreApplication::exit(0); });
    // exec blocks until the single-shot timer above calls exit.
    QCoreApplication::exec();
    // The baselines are taken after settling, so start-up work stays out of the idle figures.
    const double cpu_before = cpu_seconds();
    const std::size_t armed_before = loop.armed;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    // For example, 0.6 s of CPU over 60 s of wall time gives 1%.
    state.counters["cpu_percent"] = 100.0 * (cpu_seconds() - cpu_before) / wall;
    // This is the resident size at the end of the idle span, not a peak.
    state.counters["rss_mb"] = resident_mb();
    // For example, 120 timers armed in 60 s gives 2 per second.
    state.counters["timers_per_s"] = static_cast<double>(loop.armed - armed_before) / wall;
    // The root is destroyed inside the iteration, while the model, app and loop it was built on
    // still exist.
    root.reset();
  }
}
// One iteration, because each runs the whole idle span.
BENCHMARK(BM_IdleClosedPanels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
