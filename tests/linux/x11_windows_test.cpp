// Applications, windows, placement and window actions against a real X server.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QColor>
#include <QImage>

#include "linux/support/gui_application.h"
#include "linux/support/x_fixture.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/icons/wm_hints_icon.h"

namespace tovra_test {
namespace {

using tovra_core::platform::Application;
using tovra_core::platform::Frame;
using tovra_core::platform::Point;
using tovra_core::platform::Window;

// A PNG the backend handed over, decoded; a null image when it is not one.
QImage png_image(const std::vector<std::uint8_t>& png) {
  QImage image;
  image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
  return image.convertToFormat(QImage::Format_ARGB32);
}

int opaque_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).alpha() == 255;
  return count;
}

class X11Windows : public XTest {
 protected:
  std::vector<Process> clients;  // clients a test started, stopped when it ends

  std::optional<Window> window(xcb_window_t id) {
    session().invalidate();
    for (const auto& app : session().running_applications()) {
      for (const auto& w : session().listed_windows(app.pid)) {
        if (w.id == id) return w;
      }
    }
    return std::nullopt;
  }
};

TEST_F(X11Windows, ListsTwoXtermsOfOneClassAsOneApplicationAndXeyesAsAnother) {
  auto term1 = x.spawn({"xterm", "-class", "TovraTerm", "-T", "term one"});
  auto term2 = x.spawn({"xterm", "-class", "TovraTerm", "-T", "term two"});
  auto eyes = x.spawn({"xeyes", "-geometry", "200x150"});
  auto w1 = x.wait_for_title("term one");
  auto w2 = x.wait_for_title("term two");
  auto we = x.wait_for_title("xeyes");
  ASSERT_TRUE(w1 && w2 && we);

  std::vector<Application> apps;
  session().invalidate();
  apps = session().running_applications();
  auto find = [&](const std::string& name) {
    return std::find_if(apps.begin(), apps.end(), [&](const Application& a) { return a.name == name; });
  };
  auto terms = find("TovraTerm");
  auto xeyes = find("XEyes");
  ASSERT_NE(terms, apps.end());
  ASSERT_NE(xeyes, apps.end());
  EXPECT_EQ(apps.size(), 2u);
  EXPECT_TRUE(terms->pid == term1.pid() || terms->pid == term2.pid());
  // xeyes states no pid: the server's client ids give it.
  EXPECT_EQ(xeyes->pid, eyes.pid());
  for (const auto& a : apps) EXPECT_NE(a.pid, getpid());

  auto windows = session().listed_windows(terms->pid);
  ASSERT_EQ(windows.size(), 2u);
  std::vector<std::string> titles{windows[0].title, windows[1].title};
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"term one", "term two"}));
  for (const auto& w : windows) {
    EXPECT_EQ(w.pid, terms->pid);
    auto f = x.frame(w.id);
    ASSERT_TRUE(f);
    // The frame includes openbox's decorations.
    EXPECT_EQ(w.frame, (Frame{double((*f)[0]), double((*f)[1]), double((*f)[2]), double((*f)[3])}));
    EXPECT_GT(w.frame.height, x.frame(w.id).value()[3] - 1);
    EXPECT_EQ(x.cardinals(w.id, "_NET_FRAME_EXTENTS").size(), 4u);
    ASSERT_EQ(w.spaces.size(), 1u);
  }
  auto ids = session().window_ids_by_process();
  EXPECT_EQ(ids[terms->pid], (std::set<std::uint32_t>{*w1, *w2}));
  EXPECT_EQ(ids[xeyes->pid], (std::set<std::uint32_t>{*we}));
}

TEST_F(X11Windows, WindowAtFindsTheTopWindowAndSkipsOurOwn) {
  auto [below, below_ids] = x.spawn_client({"--title", "below", "--pos", "100,100", "--size", "400x300"});
  auto [above, above_ids] = x.spawn_client({"--title", "above", "--pos", "300,200", "--size", "400x300"});
  ASSERT_TRUE(x.wait_for_title("below") && x.wait_for_title("above"));
  // Our own window on top of both, as a panel or overlay would be.
  auto* c = x.probe();
  const xcb_window_t own = xcb_generate_id(c);
  const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, own, x.root(), 0, 0, 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 3, "own");
  xcb_map_window(c, own);
  xcb_flush(c);
  ASSERT_TRUE(x.wait_for_title("own"));
  ASSERT_TRUE(x.wait_until([&] {
    auto stack = x.cardinals(x.root(), "_NET_CLIENT_LIST_STACKING");
    return !stack.empty() && stack.back() == own;
  }));

  session().invalidate();
  for (const auto& app : session().running_applications()) EXPECT_NE(app.pid, getpid()) << "our own window is no application";
  auto b = x.frame(below_ids[0]).value();
  auto a = x.frame(above_ids[0]).value();
  session().invalidate();
  struct Row {
    Point point;
    std::optional<std::uint32_t> expected;
  } rows[] = {
      {{double(b[0] + 10), double(b[1] + 10)}, below_ids[0]},            // only the lower one there
      {{double(a[0] + 10), double(a[1] + 10)}, above_ids[0]},            // the overlap: the upper one
      {{double(a[0] + a[2] - 5), double(a[1] + a[3] - 5)}, above_ids[0]},
      {{1270, 790}, std::nullopt},                                       // only our own window there
  };
  for (const bool cached : {false, true}) {
    // Right after an event (read from the top down), and from the cached snapshot.
    session().invalidate();
    if (cached) session().snapshot();
    for (const auto& row : rows) {
      EXPECT_EQ(session().window_at(row.point), row.expected) << row.point.x << "," << row.point.y << " cached " << cached;
    }
  }
  xcb_destroy_window(c, own);
  xcb_flush(c);
}

TEST_F(X11Windows, AnotherProgramsWindowClaimingOurPidIsListedAndFound) {
  // Only the window ids tell our windows apart: a _NET_WM_PID can be copied.
  auto [impostor, ids] = x.spawn_client({"--title", "impostor", "--pos", "200,150", "--size", "400x300",
                                         "--claim-pid", std::to_string(getpid())});
  ASSERT_TRUE(x.wait_for_title("impostor"));
  const auto listed = window(ids[0]);
  ASSERT_TRUE(listed.has_value()) << "a window that claims our pid is hidden";
  EXPECT_EQ(listed->title, "impostor");
  const auto f = x.frame(ids[0]).value();
  session().invalidate();
  EXPECT_EQ(session().window_at({double(f[0] + 20), double(f[1] + 20)}), ids[0]);
}

TEST_F(X11Windows, WindowAtRightAfterAnEventAnswersAsTheStackingOrderDoes) {
  // Right after an event the answer starts from the server's top-level window under the
  // point; each row below has something in the way of that short cut. Windows are moved
  // into place after mapping (the window manager places new ones where it likes).
  auto move = [&](xcb_window_t id, int left, int top) {
    x.run({"wmctrl", "-i", "-r", std::to_string(id), "-e", "0," + std::to_string(left) + "," + std::to_string(top) + ",-1,-1"});
    return x.wait_until([&] {
      auto f = x.frame(id);
      return f && std::abs((*f)[0] - left) < 30 && std::abs((*f)[1] - top) < 30;
    });
  };
  auto spawn = [&](const std::string& title, const std::string& size, int left, int top,
                   std::vector<std::string> more = {}) -> xcb_window_t {
    std::vector<std::string> options{"--title", title, "--size", size};
    options.insert(options.end(), more.begin(), more.end());
    clients.push_back(x.spawn_client(options).first);
    auto id = x.wait_for_title(title);
    EXPECT_TRUE(id && move(*id, left, top)) << title;
    return id.value_or(0);
  };
  const auto base = spawn("base", "400x300", 100, 100);
  const auto upper = spawn("upper", "400x300", 300, 200);
  // Stacked above the base, then sent to another desktop: unmapped, yet still placed there.
  const auto away = spawn("away", "150x100", 120, 120);
  x.run({"wmctrl", "-i", "-r", std::to_string(away), "-t", "1"});
  ASSERT_TRUE(x.wait_until([&] {
    auto d = x.cardinals(away, "_NET_WM_DESKTOP");
    auto state = x.cardinals(away, "WM_STATE");
    return !d.empty() && d[0] == 1 && !state.empty() && state[0] != 1;
  }));
  // A window kept above the others (not a window of the list) over a plain one.
  const auto plain = spawn("plain", "400x300", 800, 100);
  const auto floating = spawn("floating", "200x150", 850, 150, {"--above"});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(floating, "_NET_WM_STATE_ABOVE"); }));
  // Our own small window over the upper one, as an overlay would be.
  auto* c = x.probe();
  const xcb_window_t own = xcb_generate_id(c);
  const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, own, x.root(), 0, 0, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 7, "overlay");
  xcb_map_window(c, own);
  xcb_flush(c);
  ASSERT_TRUE(x.wait_for_title("overlay"));
  ASSERT_TRUE(move(own, 550, 400));

  const auto b = x.frame(base).value();
  const auto u = x.frame(upper).value();
  const auto o = x.frame(own).value();
  const auto p = x.frame(plain).value();
  const auto f = x.frame(floating).value();
  auto stack = x.cardinals(x.root(), "_NET_CLIENT_LIST_STACKING");
  auto level = [&](xcb_window_t w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
  ASSERT_LT(level(base), level(away));
  ASSERT_LT(level(upper), level(own));
  ASSERT_LT(level(plain), level(floating));
  struct Row {
    const char* what;
    Point point;
    std::optional<std::uint32_t> expected;
  } rows[] = {
      {"the top window", {double(u[0] + 10), double(u[1] + 10)}, upper},
      {"a lower window where the upper does not reach", {double(b[0] + 5), double(b[1] + b[3] - 5)}, base},
      {"under a window of another desktop", {double(b[0] + 40), double(b[1] + 40)}, base},
      {"under our own window", {double(o[0] + 10), double(o[1] + 10)}, upper},
      {"only our own window", {double(o[0] + o[2] - 5), double(o[1] + o[3] - 5)}, std::nullopt},
      {"under a window kept above", {double(f[0] + 10), double(f[1] + 10)}, plain},
      {"beside the window kept above", {double(p[0] + p[2] - 5), double(p[1] + p[3] - 5)}, plain},
      {"the bare desktop", {20, 780}, std::nullopt},
  };
  for (const auto& row : rows) {
    // Twice right after an event (the second time the frame is known), then from the
    // cached snapshot: the same answer each time.
    for (int round = 0; round < 2; ++round) {
      session().invalidate();
      EXPECT_EQ(session().window_at(row.point), row.expected) << row.what << ", after an event, round " << round;
    }
    session().snapshot();
    EXPECT_EQ(session().window_at(row.point), row.expected) << row.what << ", cached";
  }
  xcb_destroy_window(c, own);
  xcb_flush(c);
}

TEST_F(X11Windows, WindowAtFindsNothingUnderAnotherProgramsMenu) {
  auto [below, below_ids] = x.spawn_client({"--title", "under menu", "--pos", "100,100", "--size", "400x300"});
  ASSERT_TRUE(x.wait_for_title("under menu"));
  const auto f = x.frame(below_ids[0]).value();
  const Point on_menu{double(f[0] + 30), double(f[1] + 30)};
  const Point beside_menu{double(f[0] + f[2] - 10), double(f[1] + f[3] - 10)};
  session().invalidate();
  ASSERT_EQ(session().window_at(on_menu), below_ids[0]);

  // Another program's override-redirect menu opens over the window's corner.
  auto [menu, menu_ids] = x.spawn_client({"--title", "menu", "--override-redirect", "--size", "120x90", "--pos",
                                          std::to_string(f[0] + 10) + "," + std::to_string(f[1] + 10)});
  EXPECT_TRUE(until([&] { return !session().window_at(on_menu); }));
  EXPECT_EQ(session().window_at(beside_menu), below_ids[0]);

  // It closes: the window is found there again.
  menu.kill_now();
  EXPECT_TRUE(until([&] { return session().window_at(on_menu) == below_ids[0]; }));
}

// A new window is listed from its first sweep; its second sweep (here herbstluftwm's mark
// of a tiled window) comes in afterwards without a wait, and until then the window under
// a point is taken as movable. A later change of the mark reaches the record by its event.
TEST_F(X11Windows, TheSecondSweepFollowsTheListingAndEventsKeepItCurrent) {
  auto [client, ids] = x.spawn_client({"--title", "swept", "--pos", "300,200", "--size", "400x300"});
  ASSERT_TRUE(x.wait_for_title("swept"));
  const auto id = ids[0];
  auto mark_tiled = [&](std::uint32_t tiled) {
    xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, id, x.atom("HLWM_TILING_WINDOW"), XCB_ATOM_CARDINAL, 32, 1,
                        &tiled);
    ASSERT_EQ(x.cardinals(id, "HLWM_TILING_WINDOW"), std::vector<std::uint32_t>{tiled});
  };
  mark_tiled(1);
  auto w = window(id);  // no turn of the loop since: the second sweep is not out yet
  ASSERT_TRUE(w);
  EXPECT_TRUE(session().reading());
  const Point centre{w->frame.x + w->frame.width / 2, w->frame.y + w->frame.height / 2};
  EXPECT_EQ(session().window_at(centre), id);
  ASSERT_TRUE(until([&] { return !session().reading(); }));
  EXPECT_EQ(session().window_at(centre), std::nullopt);
  mark_tiled(0);
  EXPECT_TRUE(until([&] { return session().window_at(centre) == id; }));
}

TEST_F(X11Windows, PlacesTheOuterFrameExactlyAndXtermWithinItsIncrements) {
  auto [client, ids] = x.spawn_client({"--title", "placed", "--pos", "50,60", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("placed"));
  auto w = window(ids[0]);
  ASSERT_TRUE(w);
  session().set_position(*w, {210, 130});
  session().set_size(*w, 499, 333);
  EXPECT_TRUE(loop.run_until([&] { return x.frame(ids[0]) == std::array<int, 4>{210, 130, 499, 333}; }))
      << x.frame(ids[0]).value()[0] << "," << x.frame(ids[0]).value()[1] << " " << x.frame(ids[0]).value()[2] << "x"
      << x.frame(ids[0]).value()[3];

  auto term = x.spawn({"xterm", "-T", "placed term"});
  auto t = x.wait_for_title("placed term");
  ASSERT_TRUE(t);
  auto tw = window(*t);
  ASSERT_TRUE(tw);
  session().set_position(*tw, {400, 300});
  session().set_size(*tw, 600, 400);
  // xterm keeps to whole character cells: the frame lands at the point and within one
  // cell of the size.
  EXPECT_TRUE(loop.run_until([&] {
    auto f = x.frame(*t).value();
    return f[0] == 400 && f[1] == 300 && f[2] <= 600 && f[2] > 580 && f[3] <= 400 && f[3] > 370;
  }));
}

// A size alone keeps the frame's place and a place alone its size, whatever gravity the
// window asks for (Qt windows ask for static gravity, with which a request that leaves
// the place out used to shift the frame by its decorations).
TEST_F(X11Windows, APlacementChangesOnlyWhatItAsksForWhateverTheWindowsGravity) {
  for (const std::string gravity : {"north-west", "--static-gravity"}) {
    std::vector<std::string> options{"--title", "gravity " + gravity, "--pos", "300,200", "--size", "400x300"};
    if (gravity == "--static-gravity") options.push_back(gravity);
    auto [client, ids] = x.spawn_client(options);
    ASSERT_TRUE(x.wait_for_title("gravity " + gravity));
    ASSERT_TRUE(x.wait_until([&] { return x.cardinals(ids[0], "_NET_FRAME_EXTENTS").size() == 4; }));
    // The server may give this window the id of the one closed before it: the record is
    // this window's once the loop has seen the events in between.
    ASSERT_TRUE(loop.run_until([&] {
      auto known = window(ids[0]);
      return known && known->title == "gravity " + gravity;
    }));
    auto w = window(ids[0]);
    ASSERT_TRUE(w);
    const auto before = x.frame(ids[0]).value();
    session().set_size(*w, before[2] - 100, before[3]);
    EXPECT_TRUE(loop.run_until([&] { return x.frame(ids[0]) == std::array<int, 4>{before[0], before[1], before[2] - 100, before[3]}; }))
        << gravity << ": " << x.frame(ids[0]).value()[0] << "," << x.frame(ids[0]).value()[1];
    w = window(ids[0]);
    session().set_position(*w, {150, 120});
    EXPECT_TRUE(loop.run_until([&] { return x.frame(ids[0]) == std::array<int, 4>{150, 120, before[2] - 100, before[3]}; }))
        << gravity;
    // Gone from the records before the next window comes: the server may hand it this id,
    // and a placement still open for this one would then be taken for the next one's.
    client.kill_now();
    ASSERT_TRUE(loop.run_until([&] { return !window(ids[0]); }));
  }
}

// The manager reports the state, the decorations and the geometry of a window leaving its
// maximized state in an order of its own: the window still lands with the decorations it
// has when not maximized.
TEST_F(X11Windows, AMaximizedWindowLeavesThatStateAndLandsWhereItIsPut) {
  auto [client, ids] = x.spawn_client({"--title", "maximized", "--pos", "100,100", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("maximized"));
  const auto id = ids[0];
  x.run({"wmctrl", "-i", "-r", std::to_string(id), "-b", "add,maximized_vert,maximized_horz"});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(id, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
  auto w = window(id);
  ASSERT_TRUE(w);
  session().set_position(*w, {640, 0});
  session().set_size(*w, 640, 400);
  EXPECT_TRUE(loop.run_until([&] {
    return x.frame(id) == std::array<int, 4>{640, 0, 640, 400} && !x.has_state(id, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           !x.has_state(id, "_NET_WM_STATE_MAXIMIZED_HORZ");
  })) << x.frame(id).value()[0] << "," << x.frame(id).value()[1] << " " << x.frame(id).value()[2] << "x"
      << x.frame(id).value()[3];
}

// The requests of a hold go out and nothing waits for an answer: with the server grabbed
// by another client, the moves, resizes and focus of a hold all return before it lets go.
TEST_F(X11Windows, AHoldWaitsForNothingWhileAnotherClientHoldsTheServer) {
  auto [client, ids] = x.spawn_client({"--title", "held", "--pos", "100,100", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("held"));
  const auto w = window(ids[0]);
  ASSERT_TRUE(w);
  xcb_connection_t* grabber = xcb_connect(x.display().c_str(), nullptr);
  xcb_grab_server(grabber);
  std::free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));  // the grab holds
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::atomic<bool> released{false};
  // Lets go when the hold is over, or after 5 s should anything wait for the server.
  std::thread releaser([&] {
    std::unique_lock lock(mutex);
    finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
    released = true;
    xcb_ungrab_server(grabber);
    xcb_flush(grabber);
  });
  for (int i = 1; i <= 50; ++i) {
    session().set_position(*w, {100.0 + i, 100.0 + i});
    session().set_size(*w, 300.0 + i, 200);
  }
  session().focus(*w);
  const bool waited = released;
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_one();
  releaser.join();
  xcb_disconnect(grabber);
  EXPECT_FALSE(waited);
  EXPECT_TRUE(loop.run_until([&] { return x.frame(ids[0]) == std::array<int, 4>{150, 150, 350, 200}; }));
}

TEST_F(X11Windows, EachActionReachesItsStateWithinTwoSeconds) {
  auto [client, ids] = x.spawn_client({"--title", "acted on", "--pos", "100,100", "--size", "300x200"});
  auto [other, other_ids] = x.spawn_client({"--title", "bystander", "--pos", "500,100", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("acted on") && x.wait_for_title("bystander"));
  const auto id = ids[0];
  auto active = [&] { auto a = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW"); return !a.empty() && a[0] == id; };
  auto current = [&] { auto d = x.cardinals(x.root(), "_NET_CURRENT_DESKTOP"); return d.empty() ? 99u : d[0]; };
  auto desktop = [&] { auto d = x.cardinals(id, "_NET_WM_DESKTOP"); return d.empty() ? 99u : d[0]; };

  auto w = window(id).value();
  session().focus(window(other_ids[0]).value());
  ASSERT_TRUE(x.wait_until([&] { auto a = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW"); return !a.empty() && a[0] == other_ids[0]; }));

  session().focus(w);
  EXPECT_TRUE(x.wait_until(active)) << "focus";
  session().minimize(w);
  EXPECT_TRUE(x.wait_until([&] { return x.has_state(id, "_NET_WM_STATE_HIDDEN"); })) << "minimise";
  session().unminimize(w);
  EXPECT_TRUE(x.wait_until([&] { return !x.has_state(id, "_NET_WM_STATE_HIDDEN") && active(); })) << "restore";

  // Full screen and back.
  x.run({"wmctrl", "-i", "-r", std::to_string(id), "-b", "add,fullscreen"});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(id, "_NET_WM_STATE_FULLSCREEN"); }));
  session().invalidate();
  session().leave_fullscreen(window(id).value());
  EXPECT_TRUE(x.wait_until([&] { return !x.has_state(id, "_NET_WM_STATE_FULLSCREEN"); })) << "leave full screen";

  // Switch desktop through the Space shortcut, then carry the window there.
  auto spaces = session().spaces();
  auto second = std::find_if(spaces.begin(), spaces.end(), [](const auto& s) { return s.index == 1u; });
  ASSERT_NE(second, spaces.end());
  EXPECT_TRUE(session().enable_shortcut(*second));
  EXPECT_TRUE(session().press_shortcut(*second));
  EXPECT_TRUE(x.wait_until([&] { return current() == 1; })) << "switch desktop";
  session().invalidate();
  EXPECT_TRUE(session().is_current(*second));

  auto first = std::find_if(spaces.begin(), spaces.end(), [](const auto& s) { return s.index == 0u; });
  session().invalidate();
  auto held = session().grab(window(id).value());
  ASSERT_TRUE(held);
  auto third = std::find_if(spaces.begin(), spaces.end(), [](const auto& s) { return s.index == 2u; });
  EXPECT_TRUE(session().press_shortcut(*third));
  EXPECT_TRUE(x.wait_until([&] { return desktop() == 2 && current() == 2; })) << "to another desktop";
  // The model releases the window 400 ms after the press, once the switch has happened.
  session().release(*held);
  EXPECT_TRUE(x.wait_until(active)) << "the carried window keeps the focus";

  // Activating a window on another desktop shows that desktop.
  session().press_shortcut(*first);
  ASSERT_TRUE(x.wait_until([&] { return current() == 0; }));
  session().invalidate();
  session().focus(window(id).value());
  EXPECT_TRUE(x.wait_until([&] { return current() == 2 && active(); })) << "activate across desktops";

  session().invalidate();
  session().close(window(id).value());
  EXPECT_EQ(client.wait_exit(std::chrono::seconds(2)), 0) << "close";
}

TEST_F(X11Windows, AWmHintsIconIsReadWithItsMaskFromABitmapOrAFullDepthPixmap) {
  auto [bitmap_client, bitmap_ids] = x.spawn_client({"--title", "bitmap icon", "--hints-bitmap"});
  auto [pixmap_client, pixmap_ids] = x.spawn_client({"--title", "pixmap icon", "--hints-pixmap", "3080c0"});
  auto [plain_client, plain_ids] = x.spawn_client({"--title", "no icon"});
  ASSERT_EQ(bitmap_ids.size(), 1u);
  ASSERT_EQ(pixmap_ids.size(), 1u);
  ASSERT_EQ(plain_ids.size(), 1u);
  auto connection = tovra_linux::x11::Connection::open(x.display());
  ASSERT_TRUE(connection);

  // The bitmap: 1 is black, 0 white, and the mask keeps the top half only.
  const auto bitmap = tovra_linux::x11::wm_hints_icon(*connection, bitmap_ids[0]);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->size(), QSize(16, 16));
  EXPECT_EQ(bitmap->pixelColor(3, 3), QColor(0, 0, 0));
  EXPECT_EQ(bitmap->pixelColor(12, 3), QColor(255, 255, 255));
  EXPECT_EQ(bitmap->pixelColor(3, 12).alpha(), 0);
  EXPECT_EQ(bitmap->pixelColor(12, 12).alpha(), 0);

  // A pixmap of the screen's depth, unmasked: its colour, opaque everywhere.
  const auto pixmap = tovra_linux::x11::wm_hints_icon(*connection, pixmap_ids[0]);
  ASSERT_TRUE(pixmap);
  EXPECT_EQ(pixmap->pixelColor(0, 0), QColor(0x30, 0x80, 0xc0));
  EXPECT_EQ(pixmap->pixelColor(15, 15), QColor(0x30, 0x80, 0xc0));

  EXPECT_FALSE(tovra_linux::x11::wm_hints_icon(*connection, plain_ids[0]));
  // A window that is gone is no icon, and no crash.
  constexpr xcb_window_t kNoSuchWindow = 0x3fffff;
  EXPECT_FALSE(tovra_linux::x11::wm_hints_icon(*connection, kNoSuchWindow));
}

TEST_F(X11Windows, NamesAndIconsComeFromTheDesktopEntry) {
  // A private data folder with an entry for the test client's class and a 64 × 64 icon.
  namespace fs = std::filesystem;
  const auto home = fs::temp_directory_path() / ("tovra-data-" + std::to_string(getpid()));
  fs::create_directories(home / "applications");
  fs::create_directories(home / "icons/hicolor/64x64/apps");
  std::ofstream(home / "applications/org.example.Painter.desktop")
      << "[Desktop Entry]\nType=Application\nName=Painter\nName[de]=Maler\nName[de_CH]=Maler (Schweiz)\n"
         "Icon=org.example.Painter\nStartupWMClass=painter\n";
  QImage red(64, 64, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString((home / "icons/hicolor/64x64/apps/org.example.Painter.png").string())));
  ensure_gui_application();  // the theme lookup is Qt's
  // The environment as a German-speaking user in Austria has it: no Name[de_AT], so
  // Name[de].
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : {"XDG_DATA_HOME", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  auto [client, ids] = x.spawn_client({"--title", "canvas", "--class", "painter"});
  auto term = x.spawn({"xterm", "-T", "plain xterm"});
  ASSERT_TRUE(x.wait_for_title("canvas") && x.wait_for_title("plain xterm"));
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "de_AT.UTF-8", 1);
  session().invalidate();
  auto apps = session().running_applications();
  auto painter = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.name == "Maler"; });
  ASSERT_NE(painter, apps.end());
  EXPECT_EQ(painter->path, (home / "applications/org.example.Painter.desktop").string());
  EXPECT_EQ(painter->bundle_id, "org.example.Painter");
  auto icon = session().icon_png(*painter, 48);
  ASSERT_TRUE(icon);
  const auto image = png_image(*icon);
  EXPECT_EQ(image.size(), QSize(48, 48));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));

  // xterm's entry names "mini.xterm", which no theme or pixmaps folder holds under that
  // name: the name is the entry's, the icon the WM_HINTS pixmap of its window.
  auto xterm = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.name == "XTerm"; });
  ASSERT_NE(xterm, apps.end());
  EXPECT_EQ(xterm->path, "/usr/share/applications/debian-xterm.desktop");
  const auto xicon = session().icon_png(*xterm, 48);
  ASSERT_TRUE(xicon);
  const auto ximage = png_image(*xicon);
  EXPECT_EQ(ximage.size(), QSize(48, 48));
  EXPECT_GT(opaque_pixels(ximage), 48 * 48 / 4);

  for (const auto& [name, value] : saved) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  fs::remove_all(home);
}

TEST_F(X11Windows, QuitClosesEveryWindowOfTheApplicationPolitely) {
  auto [client, ids] = x.spawn_client({"--title", "many", "--count", "3", "--size", "200x120"});
  ASSERT_TRUE(x.wait_for_title("many 2"));
  session().invalidate();
  Application app;
  app.pid = client.pid();
  session().quit(app);
  EXPECT_EQ(client.wait_exit(std::chrono::seconds(2)), 0);
}

}  // namespace
}  // namespace tovra_test
