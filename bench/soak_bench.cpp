// The soak: Tovra (the application as `run` starts it) on a private Xvfb desktop with
// openbox, under ten minutes of window churn from another program (churn_client: 20
// steps a second of windows created, retitled, moved across desktops and destroyed),
// with the panel opened by the pointer every 5 seconds. Reported as counters:
//   rss_min2_kib, rss_end_kib, rss_growth_pct  resident memory at minute 2 and at the end
//   fds_before, fds_after                       open file descriptors of the process
//   x_resources_before, x_resources_after       X resources held by the process's connections
//   listing_correct                             1 when the panel lists exactly the windows
//                                               left at the end
// "Before" is after start-up and one panel opening; "after" is once the churn has
// ended and the desktop is calm. TOVRA_SOAK_SECONDS shortens the churn (default 600).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <xcb/res.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/x_app.h"
#include "support/program.h"

namespace {

using namespace tovra_test;
using Clock = std::chrono::steady_clock;

constexpr int kRatePerSecond = 20;
constexpr int kPool = 12;
constexpr int kFinalWindows = 5;
constexpr auto kPanelEvery = std::chrono::seconds(5);
constexpr auto kPanelHeld = std::chrono::milliseconds(1500);
constexpr auto kFirstSample = std::chrono::minutes(2);

long rss_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

int open_fds() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n - 1;  // the folder's own descriptor
}

// The X resources (windows, pixmaps, pictures, GCs, ...) of every connection of this
// process, as the server counts them.
long x_resources(xcb_connection_t* c) {
  auto* clients = xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr);
  if (!clients) return -1;
  std::vector<std::uint32_t> bases;
  for (auto it = xcb_res_query_clients_clients_iterator(clients); it.rem; xcb_res_client_next(&it))
    bases.push_back(it.data->resource_base);
  free(clients);
  long total = 0;
  for (auto base : bases) {
    xcb_res_client_id_spec_t spec{base, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto* ids = xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr);
    bool ours = false;
    if (ids) {
      for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem; xcb_res_client_id_value_next(&it)) {
        if (xcb_res_client_id_value_value_length(it.data) >= 1 &&
            *xcb_res_client_id_value_value(it.data) == static_cast<std::uint32_t>(getpid()))
          ours = true;
      }
      free(ids);
    }
    if (!ours) continue;
    auto* resources = xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, base), nullptr);
    if (!resources) continue;
    for (auto it = xcb_res_query_client_resources_types_iterator(resources); it.rem; xcb_res_type_next(&it))
      total += it.data->count;
    free(resources);
  }
  return total;
}

void move_pointer(xcb_connection_t* c, xcb_window_t root, int x, int y) {
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 0);
  xcb_flush(c);
}

void turn(std::chrono::milliseconds for_at_most) {
  QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(for_at_most.count()));
}

using EdgeOf = std::function<tovra::panel::EdgePanel*()>;

// Opens the panel with the pointer at the right edge, holds it open, and closes it by
// moving the pointer away.
void open_and_close(XSession& x, const EdgeOf& edge) {
  move_pointer(x.probe(), x.root(), 1275, 400);
  qt_wait([&] { return edge()->state().open(); }, 3000);
  const auto until = Clock::now() + kPanelHeld;
  while (Clock::now() < until) turn(std::chrono::milliseconds(20));
  move_pointer(x.probe(), x.root(), 640, 400);
  qt_wait([&] { return !edge()->state().open(); }, 3000);
}

// What the churn left: the resident memory at minute 2 (-1 when it ran shorter) and
// how often the panel was opened meanwhile.
struct Churned {
  long rss_min2 = -1;
  int openings = 0;
};

// Turns the loop while the churn runs for `seconds` (and up to 30 s more until it says
// "done"), opening the panel every 5 s.
Churned follow_churn(Process& churn, int seconds, const std::function<void()>& open_panel) {
  Churned out;
  const auto start = Clock::now();
  auto next_panel = start + kPanelEvery;
  while (true) {
    turn(std::chrono::milliseconds(20));
    const auto now = Clock::now();
    if (out.rss_min2 < 0 && now - start >= kFirstSample) out.rss_min2 = rss_kib();
    if (now >= next_panel) {
      open_panel();
      ++out.openings;
      next_panel += kPanelEvery;
    }
    if (now - start >= std::chrono::seconds(seconds)) {
      auto line = churn.read_line(std::chrono::milliseconds(0));
      if (line && *line == "done") break;
      if (now - start >= std::chrono::seconds(seconds + 30)) break;
    }
  }
  return out;
}

// The labels of the panel's window rows, sorted.
std::vector<std::string> window_labels(tovra::panel::EdgePanel* edge) {
  std::vector<std::string> labels;
  for (auto* tile : edge->tiles()) {
    const auto& t = tile->tile();
    if (!t.icon.glyph && !t.icon.marker) labels.push_back(t.label);
  }
  std::sort(labels.begin(), labels.end());
  return labels;
}

void BM_Soak(benchmark::State& state) {
  const char* set = std::getenv("TOVRA_SOAK_SECONDS");
  const int seconds = set ? std::atoi(set) : 600;
  auto& x = XSession::shared();
  x.settle();
  qt_application(x);
  auto* probe = x.probe();
  move_pointer(probe, x.root(), 640, 400);

  tovra_bench::Program program;
  auto& root = program.root;
  const EdgeOf edge = [&] { return tovra::windows::PanelWindows::edge_panel_of(root->windows().panels().at(0)); };
  if (!qt_wait([&] { return !root->windows().panels().empty() && !edge()->tiles().empty(); }, 20000)) {
    state.SkipWithError("the panel did not appear");
    return;
  }
  open_and_close(x, edge);
  const int fds_before = open_fds();
  const long resources_before = x_resources(probe);

  const std::string churn_path = TOVRA_BUILD_DIR_PATH "/bench/churn_client";
  for (auto _ : state) {
    Process churn({churn_path, std::to_string(kRatePerSecond), std::to_string(seconds), std::to_string(kPool),
                   std::to_string(kFinalWindows)},
                  x.env());
    const Churned churned = follow_churn(churn, seconds, [&] { open_and_close(x, edge); });
    // Calm: the final windows listed on desktop 1, and nothing else.
    std::vector<std::string> expected;
    for (int i = 0; i < kFinalWindows; ++i) expected.push_back("final " + std::to_string(i));
    const bool listing = qt_wait([&] { return window_labels(edge()) == expected; }, 15000);
    // Counted with the churn gone (its pipe closed) and the desktop calm again.
    churn.kill_now();
    const auto settle_until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < settle_until) turn(std::chrono::milliseconds(20));
    const long rss_end = rss_kib();
    const long rss_min2 = churned.rss_min2;
    state.counters["rss_min2_kib"] = static_cast<double>(rss_min2);
    state.counters["rss_end_kib"] = static_cast<double>(rss_end);
    state.counters["rss_growth_pct"] = rss_min2 > 0 ? 100.0 * static_cast<double>(rss_end - rss_min2) / rss_min2 : -1;
    state.counters["fds_before"] = fds_before;
    state.counters["fds_after"] = open_fds();
    state.counters["x_resources_before"] = static_cast<double>(resources_before);
    state.counters["x_resources_after"] = static_cast<double>(x_resources(probe));
    state.counters["listing_correct"] = listing ? 1 : 0;
    state.counters["panel_openings"] = churned.openings;
  }
  root.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
