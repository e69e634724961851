// The desktop model running on the Linux platform against the real server: it lists
// exactly the real windows, follows them within one flush, and survives a storm.
#include <gtest/gtest.h>

#include <cstdlib>

#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/backend/x11_platform.h"

namespace tovra_test {
namespace {

using tovra_core::desktop::Desktop;
using tovra_core::platform::Change;
using tovra_core::runtime::milliseconds;

class X11Model : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    x.settle();
    setenv("DISPLAY", x.display().c_str(), 1);
    previous_sink = tovra_core::set_diagnostic_sink([this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    desktop.reset();
    platform.reset();
    tovra_core::set_diagnostic_sink(previous_sink);
    unsetenv("DISPLAY");
  }

  void start() {
    platform = std::make_unique<tovra_linux::x11::X11Platform>(app);
    desktop = Desktop::start(app, *platform);
  }

  // The window ids the model lists, over every application.
  std::set<std::uint32_t> model_windows() {
    return app.read(*desktop, [](const Desktop& d) {
      std::set<std::uint32_t> ids;
      for (const auto& entry : d.apps())
        for (const auto& w : entry.windows) ids.insert(w.id);
      return ids;
    });
  }
  std::optional<std::string> model_title(std::uint32_t id) {
    return app.read(*desktop, [id](const Desktop& d) -> std::optional<std::string> {
      for (const auto& entry : d.apps())
        for (const auto& w : entry.windows)
          if (w.id == id) return w.title;
      return std::nullopt;
    });
  }
  // The windows of the server's client list that exist. (After a storm openbox may keep
  // a destroyed window in its list for a while; such an id cannot be read and is no
  // window a user could see.)
  std::set<std::uint32_t> server_windows() {
    std::set<std::uint32_t> live;
    for (auto id : x.client_list()) {
      auto* c = x.probe();
      auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
      if (g) live.insert(id);
      std::free(g);
    }
    return live;
  }

  // Turns the loop (without moving time) until the change waits in the model's pending set.
  bool arrives(const Change& change) {
    return loop.run_until([&] {
      return app.read(*desktop, [&](const Desktop& d) { return d.pending().count(change) > 0; });
    });
  }

  // Moves virtual time one flush at a time, handling whatever the server sent in
  // between (waiting at most a moment for it), until `done` holds. Time keeps moving
  // when the server is quiet, so the model's own timers (reconcile) run too.
  bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      loop.advance(milliseconds(50));
      if (done()) return true;
      loop.turn(std::chrono::milliseconds(20));
    }
    return false;
  }

  XSession& x = XSession::shared();
  XLoop loop;
  tovra_core::runtime::App app{loop};
  std::unique_ptr<tovra_linux::x11::X11Platform> platform;
  std::optional<tovra_core::runtime::Handle<Desktop>> desktop;
  std::vector<std::string> lines;
  tovra_core::DiagnosticSink previous_sink;
};

TEST_F(X11Model, ListsExactlyTheRealWindowsAndFollowsThemWithinOneFlush) {
  auto [a, a_ids] = x.spawn_client({"--title", "model a", "--class", "model-a"});
  auto [b, b_ids] = x.spawn_client({"--title", "model b", "--class", "model-b", "--count", "2"});
  auto term = x.spawn({"xterm", "-T", "model term"});
  ASSERT_TRUE(x.wait_for_title("model term"));
  start();
  EXPECT_TRUE(settle([&] { return model_windows() == server_windows(); }));
  EXPECT_EQ(model_windows().size(), 4u);
  const auto apps = app.read(*desktop, [](const Desktop& d) { return d.apps().size(); });
  EXPECT_EQ(apps, 3u);

  // A new window: it arrives as a change and is listed at the flush that follows.
  auto [c, c_ids] = x.spawn_client({"--title", "model c", "--class", "model-c"});
  const auto pid = static_cast<std::int32_t>(c.pid());
  ASSERT_TRUE(arrives(Change::windows_changed(pid)));
  loop.advance(milliseconds(50));
  EXPECT_TRUE(model_windows().count(c_ids[0])) << "opened";

  x.run({"xdotool", "set_window", "--name", "model c renamed", std::to_string(c_ids[0])});
  ASSERT_TRUE(arrives(Change::window_changed(pid, c_ids[0])));
  loop.advance(milliseconds(50));
  EXPECT_EQ(model_title(c_ids[0]), "model c renamed") << "retitled";

  c.kill_now();
  ASSERT_TRUE(arrives(Change::window_destroyed(pid, c_ids[0])));
  loop.advance(milliseconds(50));
  EXPECT_FALSE(model_windows().count(c_ids[0])) << "closed";
  EXPECT_EQ(model_windows(), server_windows());
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(X11Model, AStormOfFiveHundredWindowsEndsWithTheServersList) {
  auto [steady, steady_ids] = x.spawn_client({"--title", "steady", "--class", "steady"});
  start();
  ASSERT_TRUE(settle([&] { return model_windows() == server_windows(); }));

  {
    auto [storm, storm_ids] = x.spawn_client({"--title", "storm", "--class", "storm", "--count", "500", "--size", "120x60"});
    ASSERT_EQ(storm_ids.size(), 500u);
    // Let the model scan part of the storm, then take it all away at once.
    EXPECT_TRUE(settle([&] { return model_windows().size() > 100; }, std::chrono::seconds(10)));
  }
  auto [after, after_ids] = x.spawn_client({"--title", "after the storm", "--class", "after"});
  // The window manager lets go of 500 windows at its own pace: wait for the server's
  // list to hold just the two windows (the new client may reuse the storm's ids), then
  // for the model to equal it.
  const std::set<std::uint32_t> two{steady_ids[0], after_ids[0]};
  EXPECT_TRUE(settle([&] { return server_windows() == two && model_windows() == two; }, std::chrono::seconds(60)))
      << "model " << ::testing::PrintToString(model_windows()) << " server "
      << ::testing::PrintToString(server_windows());
  EXPECT_TRUE(model_windows().count(steady_ids[0]));
  EXPECT_TRUE(model_windows().count(after_ids[0]));
  for (const auto& line : lines) ADD_FAILURE() << "unexpected diagnostic: " << line;
}

}  // namespace
}  // namespace tovra_test
