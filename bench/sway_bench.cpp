// Tovra on a headless sway with three foot windows on two workspaces and two outputs:
// the program's CPU share while nothing happens, with its panels closed. sway reports
// every change itself, so an idle Tovra only runs its own periodic timers (the
// desktop's 5 s reconcile and badge refresh, keep-clear's 3 s pass); nothing is polled.
//
// TOVRA_IDLE_SECONDS sets the measured span (default 60 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "linux/support/sway_server.h"

namespace {

using tovra_test::SwayServer;

// User and system CPU seconds of a process, from /proc.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto after_name = text.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::istringstream fields(text.substr(after_name + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
    if (i == 15) break;
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Waits for sway's next window event until the tree holds `n` views with the text.
bool wait_for(const SwayServer& sway, const std::string& what, std::size_t n) {
  for (int events = 0; events < 200; ++events) {
    if (count(sway.swaymsg({"-t", "get_tree"}), what) >= n) return true;
    // The next window event, or a second without one.
    sway.run({"timeout", "1", "swaymsg", "-s", sway.socket(), "-t", "subscribe", "[\"window\"]"});
  }
  return false;
}

void BM_SwayIdleClosedPanels(benchmark::State& state) {
  const char* seconds_text = std::getenv("TOVRA_IDLE_SECONDS");
  const int seconds = seconds_text ? std::atoi(seconds_text) : 60;
  for (auto _ : state) {
    SwayServer sway;
    if (!sway.ok()) {
      state.SkipWithError("sway did not start");
      return;
    }
    sway.swaymsg({"create_output"});
    sway.swaymsg({"output HEADLESS-2 resolution 1280x800 position 1280 0"});
    sway.start({"foot", "-T", "one"});
    sway.start({"foot", "-T", "two"});
    wait_for(sway, "\"name\": \"two\"", 1);
    sway.swaymsg({"focus output HEADLESS-2"});
    sway.start({"foot", "-T", "three"});
    wait_for(sway, "\"name\": \"three\"", 1);
    const pid_t tovra = sway.start({TOVRA_BUILD_DIR_PATH "/tovra/tovra"});
    if (!wait_for(sway, "tovra-own-", 2)) {
      state.SkipWithError("no panels appeared");
      return;
    }
    // Settle: the first passes, the panel builds and the first icon reads.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double before = cpu_seconds(tovra);
    const auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["cpu_percent"] = 100.0 * (cpu_seconds(tovra) - before) / wall;
  }
}
BENCHMARK(BM_SwayIdleClosedPanels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
