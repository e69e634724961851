// Title changes through the whole application (Tovra as `run` starts it, on a private
// Xvfb desktop with openbox and three test clients): one client's _NET_WM_NAME changed
// 100 times in lockstep, each time waiting until its row shows the new title. Reported:
//   rows_repainted_per_change   rows that took a new look, per change (1: only its own)
//   other_rows_repainted        new looks of the rows of the windows that kept their titles
//   tovra_cpu_s, openbox_cpu_s  CPU time of our whole process (every thread) and of
//                               openbox over the changes, and our share of openbox's
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "app/x_app.h"
#include "support/program.h"
#include "support/cpu_time.h"
#include "tovra_core/desktop/desktop.h"

namespace {

using namespace tovra_test;

constexpr int kChanges = 100;

// Turns the Qt loop until `done` holds, woken only by events (a timer of the model's is
// one), so that the wait adds no work of its own to the figures.
bool wait_for(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  QTimer guard;  // wakes the wait to look at the clock when nothing else comes
  guard.start(1000);
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    // (The overload with a time limit never waits: it would turn this into a busy loop.)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void BM_TitleChangesRepaintTheirRow(benchmark::State& state) {
  auto& x = XSession::shared();
  x.settle();
  qt_application(x);
  std::vector<Process> clients;
  for (const char* title : {"row 0", "row 1", "row 2"}) {
    clients.push_back(x.spawn_client({"--title", title}).first);
    x.wait_for_title(title);
  }
  const auto renamed = *x.wait_for_title("row 1");

  tovra_bench::Program program;
  auto& root = program.root;
  auto& app = program.app;
  auto edge = [&] { return tovra::windows::PanelWindows::edge_panel_of(root->windows().panels().at(0)); };
  auto labelled = [&](const std::string& label) {
    for (auto* tile : edge()->tiles())
      if (tile->tile().label == label) return tile;
    return static_cast<tovra::panel::TileWidget*>(nullptr);
  };
  auto calm = [&] {
    return app.read(root->core().desktop, [](const tovra_core::desktop::Desktop& d) {
      return d.jobs().empty() && !d.pass_pending() && !d.flush_pending() && d.pending().empty();
    });
  };
  if (!qt_wait([&] { return !root->windows().panels().empty() && edge() && labelled("row 0") && labelled("row 1") &&
                            labelled("row 2") && calm(); },
               20000)) {
    state.SkipWithError("the panel did not list the clients");
    return;
  }
  const std::string row_key = labelled("row 1")->key();
  const pid_t wm = x.window_manager_pid();
  const xcb_atom_t name = x.atom("_NET_WM_NAME"), utf8 = x.atom("UTF8_STRING");
  int round = 0;
  double ours = 0, theirs = 0, own_row = 0, other_rows = 0, changes = 0;
  for (auto _ : state) {
    std::map<std::string, int> before;
    for (auto* tile : edge()->tiles()) before[tile->key()] = tile->content_changes();
    const double ours_before = tovra_bench::process_cpu_seconds(), theirs_before = tovra_bench::cpu_seconds_of(wm);
    for (int i = 1; i <= kChanges; ++i) {
      const std::string title = "row 1, " + std::to_string(round) + "." + std::to_string(i);
      xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, renamed, name, utf8, 8,
                          static_cast<std::uint32_t>(title.size()), title.data());
      xcb_flush(x.probe());
      if (!wait_for([&] { return labelled(title) != nullptr; })) {
        state.SkipWithError("the row did not show the new title");
        return;
      }
    }
    ours += tovra_bench::process_cpu_seconds() - ours_before;
    theirs += tovra_bench::cpu_seconds_of(wm) - theirs_before;
    for (auto* tile : edge()->tiles()) {
      const int taken = tile->content_changes() - (before.count(tile->key()) ? before.at(tile->key()) : 0);
      (tile->key() == row_key ? own_row : other_rows) += taken;
    }
    changes += kChanges;
    ++round;
  }
  state.counters["rows_repainted_per_change"] = (own_row + other_rows) / changes;
  state.counters["other_rows_repainted"] = other_rows;
  state.counters["tovra_cpu_s"] = ours / round;
  state.counters["openbox_cpu_s"] = theirs / round;
  state.counters["tovra_share"] = theirs > 0 ? ours / theirs : 0;
  root.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

BENCHMARK(BM_TitleChangesRepaintTheirRow)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
