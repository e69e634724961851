// Window previews on a private X desktop: the path from the show timer to the first
// painted frame of a 1920 × 1080 window's preview (capture on the worker, hand-over to
// the main thread, import and paint), a repaint on an animation tick, and the resident
// memory of 20 cached pictures of that size.
//
// The model runs on the Qt loop with the Linux backend against an Xvfb of its own, large
// enough for the window (the tests' desktop is smaller, and its window manager would
// shrink the window to the screen). No window manager runs there, so the window is
// handed to the entity as its capture target directly. The preview content paints into
// an image (Qt's offscreen platform), as the preview window paints into its backing
// store.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "linux/support/x_session.h"
#include "tovra/preview/preview_content.h"
#include "tovra/qt_loop.h"
#include "tovra_core/previews/previews.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/x11_platform.h"
#include "tovra_linux/x11/clients/native.h"

namespace {

using namespace tovra_core;
using previews::Previews;
using previews::Rest;
using tovra_test::Process;

// The window's frame (no window manager: the window itself).
constexpr int frame_width = 1920;
constexpr int frame_height = 1080;

// Resident memory of this process in MiB, shared memory included.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024;
    }
    std::getline(status, key);
  }
  return 0;
}

// This thread's CPU time in milliseconds.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Page faults of this thread so far.
long thread_faults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Turns the Qt loop, sleeping until the next event, until `done` holds (10 s at most).
bool turn_until(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake;  // bounds each wait
  wake.start(100);
  while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// An Xvfb of 2560 × 1440; its display name, empty when it did not start.
std::string start_xvfb(Process& xvfb) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  xvfb = Process({"Xvfb", "-displayfd", "3", "-screen", "0", "2560x1440x24", "-nolisten", "tcp", "-noreset"}, {},
                 fds[1]);
  close(fds[1]);
  std::string number;
  char chunk[32];
  ssize_t n = 0;
  while (number.find('\n') == std::string::npos && (n = read(fds[0], chunk, sizeof chunk)) > 0) {
    number.append(chunk, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return {};
  return std::string(":").append(number.substr(0, number.find('\n')));
}

struct Bench {
  Bench() {
    static int argc = 1;
    static char name[] = "preview_bench";
    static char* argv[] = {name, nullptr};
    setenv("TOVRA_BUILD_DIR", TOVRA_BUILD_DIR_PATH, 0);
    display = start_xvfb(xvfb);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DISPLAY", display.c_str(), 1);
    qt = std::make_unique<QApplication>(argc, argv);
    client = Process({tovra_test::test_client_path(), "--title", "preview me", "--size", "1920x1080", "--pos", "0,0",
                      "--color", "cc3333"},
                     {{"DISPLAY", display}});
    std::uint32_t id = 0;
    while (auto line = client.read_line()) {
      if (*line == "ready") break;
      id = static_cast<std::uint32_t>(std::stoul(*line));
    }
    loop = std::make_unique<tovra::QtLoop>();
    app = std::make_unique<runtime::App>(*loop);
    platform = std::make_unique<tovra_linux::x11::X11Platform>(*app);
    model.app = app.get();
    model.platform = platform.get();
    model.permissions = permissions::Permissions::start(*app, *platform);
    model.appearance = appearance::Appearance::start(*app, *platform);
    model.settings = app->create<settings::Settings>([](auto&) { return settings::Settings{}; });
    model.previews = Previews::start(*app, *platform, model.permissions, model.settings);
    rest.window.id = id;
    rest.window.title = "preview me";
    rest.window.frame = {0, 0, frame_width, frame_height};
    app->update(model.previews, [id](Previews& p, Previews::Cx&) {
      p.targets[id] = platform::CaptureTarget(std::make_shared<tovra_linux::x11::ClientObject>(id));
    });
    host = std::make_unique<QWidget>();
    host->resize(frame_width, frame_height);
    content = new tovra::preview::PreviewContent(model, host.get());
    // Once shown, listed and drawn: later shows find the window listed.
    show();
  }
  ~Bench() {
    host.reset();
    model = {};
    platform.reset();
    app.reset();
    loop.reset();
    client = Process();
    xvfb = Process();
  }
  // What the show timer does, then waits for the picture to be imported.
  bool show() {
    const int before = content->imports();
    app->post([this] { app->update(model.previews, [this](Previews& p, Previews::Cx& cx) { p.show(rest, cx); }); });
    return turn_until([&] { return content->imports() != before; });
  }
  void forget() {
    app->update(model.previews, [](Previews& p, Previews::Cx& cx) {
      p.dismiss(cx);
      p.pictures.clear();
    });
    app->flush_effects();
  }

  Process xvfb;
  std::string display;
  std::unique_ptr<QApplication> qt;
  Process client;
  std::unique_ptr<tovra::QtLoop> loop;
  std::unique_ptr<runtime::App> app;
  std::unique_ptr<tovra_linux::x11::X11Platform> platform;
  tovra::Model model;
  Rest rest;
  std::unique_ptr<QWidget> host;
  tovra::preview::PreviewContent* content = nullptr;
};

// The one bench, made on first use. It is dropped before `main` returns: its widgets
// and animations must go while Qt's per-thread state still exists.
std::unique_ptr<Bench>& the_bench() {
  static std::unique_ptr<Bench> b;
  return b;
}

Bench& bench() {
  if (!the_bench()) the_bench() = std::make_unique<Bench>();
  return *the_bench();
}

// From the show timer firing to the first painted frame: re-reading the window, the
// capture on the worker (MIT-SHM), the hand-over, the import and one paint.
void BM_ShowToFirstFrame(benchmark::State& state) {
  auto& b = bench();
  // The window's backing store, in memory already (a window keeps its store while its
  // size stays).
  QImage canvas(frame_width, frame_height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  // Where the main thread's CPU goes: the show up to the picture's import, and the paint.
  double show_cpu = 0, paint_cpu = 0;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.forget();
    state.ResumeTiming();
    const double start = thread_cpu_ms();
    if (!b.show()) {
      state.SkipWithError("no picture arrived");
      break;
    }
    const double shown = thread_cpu_ms();
    const long faults_before = thread_faults();
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    b.content->draw(painter, canvas.size());
    painter.end();
    faults += thread_faults() - faults_before;
    paint_cpu += thread_cpu_ms() - shown;
    show_cpu += shown - start;
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["show_cpu_ms"] = show_cpu / n;
  state.counters["paint_cpu_ms"] = paint_cpu / n;
  state.counters["paint_faults"] = double(faults) / n;
  const auto* preview = b.app->read(b.model.previews, [&](const Previews& p) { return p.picture_of(b.rest.window.id); });
  if (preview) {
    state.counters["width"] = preview->picture->width;
    state.counters["height"] = preview->picture->height;
  }
}
BENCHMARK(BM_ShowToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint on an animation tick: the imported picture drawn again into a surface of
// the given size (the fade: the window's own size, unscaled; a glide tick: another size,
// scaled unfiltered; and the resting frame at another size, filtered).
void BM_RepaintOnTick(benchmark::State& state) {
  auto& b = bench();
  if (!b.content->drawn_window()) b.show();
  const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  b.content->set_gliding(state.range(2) != 0);
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  const int imports = b.content->imports();
  // The CPU column counts every thread (Qt blends large areas on its own thread pool);
  // this counter is the main thread's share.
  double main_cpu = 0;
  for (auto _ : state) {
    const double start = thread_cpu_ms();
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    b.content->draw(painter, size);
    painter.end();
    main_cpu += thread_cpu_ms() - start;
  }
  state.counters["main_cpu_ms"] = main_cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  b.content->set_gliding(false);
  if (b.content->imports() != imports) state.SkipWithError("a repaint imported the picture again");
}
BENCHMARK(BM_RepaintOnTick)
    ->Args({frame_width, frame_height, 0})
    ->Args({1700, 950, 1})
    ->Args({1700, 950, 0})
    ->ArgNames({"w", "h", "glide"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Resident memory, shared memory included: idle, with 20 cached pictures of the window
// (each keeps its own shared-memory segment), and after they are evicted.
void BM_MemoryOf20Pictures(benchmark::State& state) {
  auto& b = bench();
  b.forget();
  double idle = resident_mib(), full = 0, after = 0;
  for (auto _ : state) {
    for (std::uint32_t k = 0; k < previews::cache_size; ++k) {
      std::optional<platform::Taken> answer;
      auto [sender, task] = b.app->channel<platform::Taken>([&](std::optional<platform::Taken> t) { answer = std::move(t); });
      const auto target =
          b.app->read(b.model.previews, [&](const Previews& p) { return p.targets.at(b.rest.window.id); });
      b.platform->capture_window(target, frame_width, frame_height, std::move(sender));
      if (!turn_until([&] { return answer.has_value(); }) || !*answer) {
        state.SkipWithError("no picture");
        return;
      }
      // Under ids of their own, as 20 different windows would be cached.
      b.app->update(b.model.previews,
                    [&](Previews& p, Previews::Cx& cx) { p.captured(1'000'000 + k, std::move(*answer), cx); });
    }
    full = resident_mib();
    b.forget();
    QCoreApplication::processEvents();
    after = resident_mib();
  }
  state.counters["idle_MiB"] = idle;
  state.counters["with_20_MiB"] = full;
  state.counters["evicted_MiB"] = after;
}
BENCHMARK(BM_MemoryOf20Pictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  the_bench().reset();
  benchmark::Shutdown();
  return 0;
}
