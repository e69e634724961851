// A renamed window on a private desktop (Xvfb with openbox, one test client): 500
// changes of its _NET_WM_NAME, each followed until the model lists the new title, with
// the CPU time of our main thread (the backend and the desktop model; the titles are set
// from another thread on a connection of its own, as the client would) beside the CPU
// time openbox spends on the same changes, both read in the same run.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <string>

#include "support/cpu_time.h"
#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/x11_platform.h"

namespace {

using tovra_test::XSession;

constexpr int kChanges = 500;
// The desktop model's batch of changes, run in the loop's virtual time.
constexpr auto kBatch = std::chrono::milliseconds(50);

using tovra_bench::cpu_seconds_of;
const auto own_cpu_seconds = tovra_bench::thread_cpu_seconds;

struct Bench {
  Bench() : x(start()) {
    auto [process, windows] = x.spawn_client({"--title", "renamed 0", "--size", "300x200", "--pos", "100,100"});
    client = std::move(process);
    window = windows.at(0);
    x.wait_for_title("renamed 0");
    name = x.atom("_NET_WM_NAME");
    utf8 = x.atom("UTF8_STRING");
    setenv("DISPLAY", x.display().c_str(), 1);
    platform = std::make_unique<tovra_linux::x11::X11Platform>(app);
    desktop = tovra_core::desktop::Desktop::start(app, *platform);
    loop.run_until([&] { return listed_title() == "renamed 0"; }, std::chrono::seconds(10));
  }
  static XSession& start() {
    setenv("TOVRA_BUILD_DIR", TOVRA_BUILD_DIR_PATH, 0);
    return XSession::shared();
  }
  std::string listed_title() {
    return app.read(desktop, [&](const tovra_core::desktop::Desktop& d) {
      for (const auto& e : d.apps())
        for (const auto& w : e.windows)
          if (w.id == window) return w.title;
      return std::string();
    });
  }
  // Turns the loop until the model lists the title: the event, the batch, the model's
  // refresh of the window.
  bool follow(const std::string& title) {
    return loop.run_until(
        [&] {
          loop.advance(kBatch);
          return listed_title() == title;
        },
        std::chrono::seconds(5));
  }

  // Sets the client's _NET_WM_NAME on the setter's own connection.
  void set_title(xcb_connection_t* c, const std::string& t) const {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, utf8, 8, static_cast<std::uint32_t>(t.size()),
                        t.data());
    xcb_flush(c);
  }

  XSession& x;
  tovra_test::XLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_test::Process client;
  xcb_window_t window = 0;
  xcb_atom_t name = 0, utf8 = 0;
  std::unique_ptr<tovra_linux::x11::X11Platform> platform;
  tovra_core::runtime::Handle<tovra_core::desktop::Desktop> desktop;
};

Bench& bench() {
  static Bench b;
  return b;
}

// Our CPU and openbox's over the iterations, and our share of openbox's.
void report(benchmark::State& state, double ours, double theirs) {
  state.counters["tovra_cpu_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
  state.counters["openbox_cpu_s"] = benchmark::Counter(theirs, benchmark::Counter::kAvgIterations);
  state.counters["tovra_share"] = theirs > 0 ? ours / theirs : 0;
}

void BM_FiveHundredTitleChanges(benchmark::State& state) {
  auto& b = bench();
  const pid_t wm = b.x.window_manager_pid();
  int round = 0;
  double ours = 0, theirs = 0;
  auto title = [](int round, int i) { return "renamed " + std::to_string(round) + "." + std::to_string(i); };
  for (auto _ : state) {
    // The setter: a connection of its own on another thread, one change at a time, the
    // next once the main thread has seen the last one listed.
    std::mutex lock;
    std::condition_variable turn;
    int seen = 0;
    std::thread setter([&, round] {
      xcb_connection_t* c = xcb_connect(b.x.display().c_str(), nullptr);
      for (int i = 1; i <= kChanges; ++i) {
        b.set_title(c, title(round, i));
        std::unique_lock<std::mutex> held(lock);
        turn.wait(held, [&] { return seen >= i; });
      }
      xcb_disconnect(c);
    });
    const double ours_before = own_cpu_seconds(), theirs_before = cpu_seconds_of(wm);
    bool listed = true;
    for (int i = 1; i <= kChanges && listed; ++i) {
      listed = b.follow(title(round, i));
      std::lock_guard<std::mutex> held(lock);
      seen = listed ? i : kChanges;
      turn.notify_one();
    }
    ours += own_cpu_seconds() - ours_before;
    theirs += cpu_seconds_of(wm) - theirs_before;
    setter.join();
    if (!listed) {
      state.SkipWithError("the model did not list the new title");
      return;
    }
    ++round;
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_FiveHundredTitleChanges)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same 500 changes as a program makes them when it updates its title as fast as it
// can (a progress figure in a terminal's title): sent back to back from another thread,
// then followed until the model lists the last one. openbox reads and draws every one;
// the model reads the window's title once per batch of changes.
void BM_FiveHundredTitleChangesInABurst(benchmark::State& state) {
  auto& b = bench();
  const pid_t wm = b.x.window_manager_pid();
  int round = 0;
  double ours = 0, theirs = 0;
  auto title = [](int round, int i) { return "burst " + std::to_string(round) + "." + std::to_string(i); };
  const xcb_atom_t wm_state = b.x.atom("_NET_WM_STATE"), wm_state_above = b.x.atom("_NET_WM_STATE_ABOVE");
  for (auto _ : state) {
    const bool above = round % 2 == 0;
    const double ours_before = own_cpu_seconds(), theirs_before = cpu_seconds_of(wm);
    std::thread setter([&, round] {
      xcb_connection_t* c = xcb_connect(b.x.display().c_str(), nullptr);
      for (int i = 1; i <= kChanges; ++i) {
        b.set_title(c, title(round, i));
      }
      // Then asks openbox to toggle the window's "above" state: openbox handles its
      // events in order, so once the state shows, it has handled every change too.
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = b.window;
      message.type = wm_state;
      message.data.data32[0] = above ? 1 : 0;  // add or remove
      message.data.data32[1] = wm_state_above;
      message.data.data32[3] = 1;  // from an application
      xcb_send_event(c, 0, b.x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(c);
      free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      xcb_disconnect(c);
    });
    const bool listed = b.follow(title(round, kChanges));
    ours += own_cpu_seconds() - ours_before;
    setter.join();
    const bool handled = b.x.wait_until(
        [&] { return b.x.has_state(b.window, "_NET_WM_STATE_ABOVE") == above; }, std::chrono::seconds(5));
    theirs += cpu_seconds_of(wm) - theirs_before;
    if (!listed || !handled) {
      state.SkipWithError(listed ? "openbox did not answer" : "the model did not list the last title");
      return;
    }
    ++round;
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_FiveHundredTitleChangesInABurst)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
