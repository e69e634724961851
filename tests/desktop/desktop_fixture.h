#pragma once
// A Desktop over the simulated macOS system, driven in virtual time. The simulation
// starts with one 1440 × 900 display; tests add applications, windows and Spaces, then
// `start` the Desktop and drive the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sim/mac_system.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_macos/platform/mac_platform.h"

namespace tovra_test {

inline tovra_core::runtime::Duration ms(std::int64_t n) { return tovra_core::runtime::milliseconds(n); }

class DesktopFixture : public ::testing::Test {
 protected:
  using Desktop = tovra_core::desktop::Desktop;
  using Window = tovra_core::platform::Window;

  DesktopFixture() {
    display = mac.add_display({0, 0, 1440, 900});
    tovra_core::set_diagnostic_sink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~DesktopFixture() override { tovra_core::set_diagnostic_sink({}); }

  // Starts the Desktop once the simulation's own announcements are out; with `run`,
  // works off the start-up jobs. Counts notifications from then on in `notified`.
  void start(bool run = true) {
    loop.run_until_idle();
    desktop = Desktop::start(app, platform, permissions);
    observing = app.observe(desktop, [this] { ++notified; });
    if (run) loop.run_until_idle();
    notified = 0;
  }

  // The same with a Permissions entity whose grants the Desktop follows.
  void start_with_permissions() {
    loop.run_until_idle();
    permissions = tovra_core::permissions::Permissions::start(app, platform);
    start();
  }

  // Launches an application in the simulation.
  std::int32_t add_app(std::string name, std::optional<std::string> path = std::nullopt, bool hidden = false) {
    tovra_macos::sim::AppSpec desc;
    desc.name = std::move(name);
    desc.path = std::move(path);
    desc.hidden = hidden;
    return mac.add_app(std::move(desc));
  }

  // Opens a window at (100, 100), 800 × 600; with no Spaces, on the current one.
  std::uint32_t add_window(std::int32_t pid, std::string title, std::vector<std::uint64_t> spaces = {},
                           std::optional<std::string> subrole = "AXStandardWindow") {
    tovra_macos::sim::WindowSpec desc;
    desc.pid = pid;
    desc.title = std::move(title);
    desc.spaces = std::move(spaces);
    desc.subrole = std::move(subrole);
    return mac.add_window(std::move(desc));
  }

  template <class F>
  decltype(auto) update(F&& f) {
    return app.update(desktop, std::forward<F>(f));
  }
  template <class F>
  decltype(auto) read(F&& f) {
    return app.read(desktop, std::forward<F>(f));
  }

  // The ids of the application's windows in model order; empty without an entry.
  std::vector<std::uint32_t> window_ids(std::int32_t pid) {
    return read([&](const Desktop& d) {
      std::vector<std::uint32_t> ids;
      for (const auto& entry : d.apps())
        if (entry.application.pid == pid)
          for (const auto& w : entry.windows) ids.push_back(w.id);
      return ids;
    });
  }

  // The same as a set, where the listing order does not matter.
  std::set<std::uint32_t> window_set(std::int32_t pid) {
    auto ids = window_ids(pid);
    return {ids.begin(), ids.end()};
  }

  // The model's record of a window; a failure when the model does not know it.
  Window find_window(std::int32_t pid, std::uint32_t id) {
    return read([&](const Desktop& d) {
      for (const auto& entry : d.apps())
        if (entry.application.pid == pid)
          for (const auto& w : entry.windows)
            if (w.id == id) return w;
      ADD_FAILURE() << "window " << id << " of " << pid << " is not in the model";
      return Window{};
    });
  }
  tovra_core::platform::Frame frame_of(std::int32_t pid, std::uint32_t id) { return find_window(pid, id).frame; }

  std::optional<std::string> badge(std::int32_t pid) {
    return read([&](const Desktop& d) -> std::optional<std::string> {
      for (const auto& entry : d.apps())
        if (entry.application.pid == pid) return entry.badge;
      return std::nullopt;
    });
  }

  std::set<std::uint32_t> unmatched(std::int32_t pid) {
    return read([&](const Desktop& d) {
      auto found = d.unmatched().find(pid);
      return found == d.unmatched().end() ? std::set<std::uint32_t>{} : found->second;
    });
  }

  // True when a `Windows` or `Walk` job for the pid is queued.
  bool listing_queued(std::int32_t pid) {
    return read([&](const Desktop& d) {
      return std::any_of(d.jobs().begin(), d.jobs().end(), [&](const tovra_core::desktop::Job& job) {
        return !std::holds_alternative<tovra_core::desktop::Job::Icon>(job.work) && job.pid() == pid;
      });
    });
  }

  // Left-mouse-up events posted so far.
  std::size_t mouse_ups() const {
    const auto& events = mac.posted_events();
    return std::count_if(events.begin(), events.end(), [](const tovra_macos::system::CgEvent& e) {
      return e.kind == tovra_macos::system::CgEvent::Kind::Mouse && e.type == 2;
    });
  }

  tovra_core::runtime::VirtualLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_macos::sim::MacSystem mac{app, loop};
  tovra_macos::MacPlatform platform;
  std::uint32_t display = 0;
  tovra_core::runtime::Handle<tovra_core::permissions::Permissions> permissions;
  tovra_core::runtime::Handle<Desktop> desktop;
  tovra_core::runtime::Subscription observing;
  int notified = 0;
  std::vector<std::string> lines;
};

}  // namespace tovra_test
