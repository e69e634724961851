// Tovra (the application as `run` starts it) on a private Xvfb desktop with openbox while
// another client writes a root _NET_CLIENT_LIST of one million ids (the root, ids of no
// window, and the real clients). Reported as counters:
//   open_ms_plain_max        the panel's opening with the list as the window manager wrote it
//   open_ms_hostile_median, open_ms_hostile_max
//                            the same with a fresh million-id list written just before
//                            each move of the pointer to the edge
//   rss_before_mb, rss_during_mb, rss_after_mb
//                            resident memory before the lists, its peak while they are
//                            written and read, and after the window manager's list is back
// Each opening is timed from the pointer's move to the edge (sent to the server) to the
// panel's open state.
#include <benchmark/benchmark.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/x_app.h"
#include "support/program.h"

namespace {

using namespace tovra_test;
using Clock = std::chrono::steady_clock;

constexpr int kOpenings = 7;
constexpr std::uint32_t kListLength = 1'000'000;
constexpr std::uint32_t kNoWindowBase = 0x7e000000u;

double rss_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

void move_pointer(xcb_connection_t* c, xcb_window_t root, int x, int y) {
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  xcb_flush(c);
}

void write_client_list(const XSession& x, const std::vector<std::uint32_t>& ids) {
  xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                      static_cast<std::uint32_t>(ids.size()), ids.data());
  free(xcb_get_input_focus_reply(x.probe(), xcb_get_input_focus(x.probe()), nullptr));
}

void BM_HugeClientList(benchmark::State& state) {
  auto& x = XSession::shared();
  x.settle();
  qt_application(x);
  std::vector<Process> clients;
  for (int i = 0; i < 5; ++i) clients.push_back(x.spawn_client({"--title", "real " + std::to_string(i)}).first);
  auto* probe = x.probe();
  move_pointer(probe, x.root(), 640, 400);

  tovra_bench::Program program;
  auto& root = program.root;
  auto edge = [&] { return tovra::windows::PanelWindows::edge_panel_of(root->windows().panels().at(0)); };
  if (!qt_wait([&] { return !root->windows().panels().empty() && edge() && edge()->tiles().size() >= 5; }, 20000)) {
    state.SkipWithError("the panel did not appear");
    return;
  }
  // One opening: pointer to the edge, timed until the panel is open; then away again.
  auto opening_ms = [&] {
    const auto start = Clock::now();
    move_pointer(probe, x.root(), 1279, 400);
    const bool opened = qt_wait([&] { return edge()->state().open(); }, 10000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    move_pointer(probe, x.root(), 640, 400);
    qt_wait([&] { return !edge()->state().open(); }, 10000);
    return opened ? ms : 1e9;
  };
  const auto managed = x.client_list();
  for (auto _ : state) {
    double plain_max = 0;
    for (int i = 0; i < kOpenings; ++i) plain_max = std::max(plain_max, opening_ms());
    const double before = rss_mb();
    double during = before;
    std::vector<double> hostile;
    for (int i = 0; i < kOpenings; ++i) {
      // A fresh list each time (other ids), so each is a change to read.
      std::vector<std::uint32_t> list{x.root()};
      list.insert(list.end(), managed.begin(), managed.end());
      for (std::uint32_t n = 0; list.size() < kListLength; ++n) list.push_back(kNoWindowBase + n * kOpenings + i);
      write_client_list(x, list);
      list = {};
      hostile.push_back(opening_ms());
      during = std::max(during, rss_mb());
    }
    write_client_list(x, managed);
    qt_wait([] { return false; }, 2000);  // calm: the list read back
    std::sort(hostile.begin(), hostile.end());
    state.counters["open_ms_plain_max"] = plain_max;
    state.counters["open_ms_hostile_median"] = hostile[hostile.size() / 2];
    state.counters["open_ms_hostile_max"] = hostile.back();
    state.counters["rss_before_mb"] = before;
    state.counters["rss_during_mb"] = during;
    state.counters["rss_after_mb"] = rss_mb();
  }
  root.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

BENCHMARK(BM_HugeClientList)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
