// Change values, screens, Spaces and awkward clients against a real X server.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <set>

#include <QImage>

#include "linux/support/x_fixture.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/backend/x11_platform.h"
#include "tovra_linux/x11/backend/watcher.h"

namespace tovra_test {
namespace {

using tovra_core::platform::Change;
using tovra_core::platform::Frame;
using tovra_core::platform::Window;

// `seen` collects every Change the tests' watchers or observers report. `saw` turns the loop until
// a given Change has appeared.
class X11Desktop : public XTest {
 protected:
  // The whole of `seen` is searched and order is not checked. Tests clear it when a later step
  // must produce its own copy of a Change reported earlier.
  bool saw(const Change& change) {
    return loop.run_until([&] { return std::find(seen.begin(), seen.end(), change) != seen.end(); });
  }
  void expect_nothing_blocks_under_a_grab(xcb_window_t window, int count,
                                          const std::function<void(xcb_connection_t*, int)>& change);
  std::vector<Change> seen;
};

TEST_F(X11Desktop, XEventsArriveAsTheModelsChangeValues) {
  auto [client, ids] = x.spawn_client({"--title", "watched", "--pos", "100,100", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("watched"));
  const auto id = ids[0];
  const auto pid = static_cast<std::int32_t>(client.pid());
  // The watcher only reports on what it is told to watch. The session is invalidated first so that
  // the listing includes the client just spawned, and every application's listed windows are then
  // handed to the watcher.
  tovra_linux::x11::X11Watcher watcher(session(), [&](const Change& c) { seen.push_back(c); });
  session().invalidate();
  for (const auto& app : session().running_applications()) {
    auto windows = session().listed_windows(app.pid);
    watcher.watch(app, windows);
  }

  x.run({"xdotool", "set_window", "--name", "retitled", std::to_string(id)});
  EXPECT_TRUE(saw(Change::window_changed(pid, id))) << "retitle";
  // Cleared so the move must raise its own window_changed rather than matching the retitle's.
  seen.clear();
  // The wmctrl geometry "gravity,x,y,w,h" with -1 keeps the width and height and moves the window
  // to 300,250.
  x.run({"wmctrl", "-i", "-r", std::to_string(id), "-e", "0,300,250,-1,-1"});
  EXPECT_TRUE(saw(Change::window_changed(pid, id))) << "move";

  auto [second, second_ids] = x.spawn_client({"--title", "newcomer", "--class", "newcomer"});
  EXPECT_TRUE(saw(Change::windows_changed(second.pid()))) << "new window";
  EXPECT_TRUE(saw(Change::apps_changed())) << "new application";
  // openbox gives the new window the focus; take it back.
  EXPECT_TRUE(saw(Change::focus_changed(second.pid()))) << "a new window takes the focus";
  // From here on, only changes caused by activating the first window count.
  seen.clear();
  x.run({"wmctrl", "-i", "-a", std::to_string(id)});
  EXPECT_TRUE(saw(Change::focus_changed(pid))) << "activation";
  // Activating one window also reports the application that lost the focus.
  EXPECT_TRUE(saw(Change::focus_changed(second.pid()))) << "deactivation";
  EXPECT_TRUE(saw(Change::apps_changed())) << "activation changes the active application";

  seen.clear();
  // The pid is read before the kill, for the expected window_destroyed.
  const auto second_pid = second.pid();
  second.kill_now();
  EXPECT_TRUE(saw(Change::window_destroyed(second_pid, second_ids[0]))) << "killed client";
  EXPECT_TRUE(saw(Change::apps_changed())) << "application gone";

  // Switches to the second desktop (index 1).
  x.run({"wmctrl", "-s", "1"});
  EXPECT_TRUE(saw(Change::space_changed())) << "desktop switch";
}

// The fixture's server is 1280×800 with no strut, so the visible frame starts equal to the full
// frame.
TEST_F(X11Desktop, ADockStrutShrinksTheUsableFrame) {
  auto screens = session().screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1280, 800}));
  EXPECT_EQ(screens[0].visible_frame, screens[0].frame);
  EXPECT_TRUE(screens[0].is_main);
  EXPECT_EQ(screens[0].uuid, "screen");
  EXPECT_EQ(screens[0].scale, 1.0);

  tovra_linux::x11::X11Watcher watcher(session(), [&](const Change& c) { seen.push_back(c); });
  // A 40-pixel top strut moves the visible frame down to y 40 and leaves a height of 800 − 40 =
  // 760.
  auto [dock, ids] = x.spawn_client({"--dock-top", "40", "--title", "dock"});
  EXPECT_TRUE(saw(Change::screens_changed()));
  EXPECT_EQ(session().screens()[0].visible_frame, (Frame{0, 40, 1280, 760}));
  // A dock is no application.
  for (const auto& app : session().running_applications()) EXPECT_NE(app.pid, dock.pid());
  dock.kill_now();
  // With the dock gone its strut goes too, and the visible frame grows back to the full screen.
  EXPECT_TRUE(loop.run_until([&] { return session().screens()[0].visible_frame == Frame{0, 0, 1280, 800}; }));
}

// Every coordinate is divided by the scale. At 2.0 the 1280×800 screen is 640×400 points, and a
// window at pixel 200 sits at point 100.
TEST_F(X11Desktop, EveryPlatformCoordinateIsInPointsOfTheMonitorsScale) {
  auto [client, ids] = x.spawn_client({"--title", "scaled", "--pos", "200,100", "--size", "400x300"});
  ASSERT_TRUE(x.wait_for_title("scaled"));
  const auto id = ids[0];
  // The platform is built from the app alone, so DISPLAY is pointed at the test server for its
  // lifetime and restored after the loop.
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", x.display().c_str(), 1);
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    // A fresh platform for each scale, so no state read at one scale carries into the other.
    tovra_linux::x11::X11Platform platform(app);
    // The same scale is used for every monitor and frame.
    platform.set_scale_source([scale](const std::string&, const Frame&) { return scale; });
    auto points = [scale](double pixels) { return pixels / scale; };

    const auto screens = platform.screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, points(1280), points(800)}));
    EXPECT_EQ(screens[0].visible_frame, screens[0].frame);
    EXPECT_EQ(screens[0].scale, scale);

    const auto pixels = *x.frame(id);
    auto windows = platform.listed_windows(static_cast<std::int32_t>(client.pid()));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].frame, (Frame{points(pixels[0]), points(pixels[1]), points(pixels[2]), points(pixels[3])}));
    EXPECT_TRUE(platform.refresh(windows[0]));
    EXPECT_EQ(windows[0].frame.width, points(pixels[2]));
    // A point 10 in from the frame's corner hits the window; a point 10 outside it doesn't.
    EXPECT_EQ(platform.window_at({points(pixels[0] + 10), points(pixels[1] + 10)}), id);
    EXPECT_NE(platform.window_at({points(pixels[0] - 10), points(pixels[1] - 10)}), id);

    // At scale 2 the pixel 640,400 is the point 320,200.
    x.run({"xdotool", "mousemove", "640", "400"});
    EXPECT_EQ(platform.pointer_location(), (tovra_core::platform::Point{points(640), points(400)}));
    std::optional<tovra_core::platform::Point> moved;
    auto observer = platform.observe_input(tovra_core::platform::InputMask::PointerMoved, [&](const auto& input) {
      if (const auto* p = std::get_if<tovra_core::platform::Point>(&input)) moved = *p;
    });
    // The relative move lands on pixel 660,410, which at scale 2 is the point 330,205, as the
    // observer must report.
    x.run({"xdotool", "mousemove_relative", "--", "20", "10"});
    EXPECT_TRUE(loop.run_until([&] { return moved == tovra_core::platform::Point{points(660), points(410)}; }));

    // Placing in points lands on the pixels those points stand for.
    // The request goes out with the loop's next turn.
    platform.set_position(windows[0], {points(300), points(200)});
    EXPECT_TRUE(loop.run_until([&] {
      auto f = x.frame(id);
      return f && (*f)[0] == 300 && (*f)[1] == 200;
    }));
    // The window record is brought up to the new position before the resize goes out; the outcome
    // of this wait is not checked.
    loop.run_until([&] { return platform.refresh(windows[0]) && windows[0].frame.x == points(300); });
    platform.set_size(windows[0], points(500), points(360));
    EXPECT_TRUE(loop.run_until([&] {
      auto f = x.frame(id);
      return f && (*f)[2] == 500 && (*f)[3] == 360;
    }));
    // Moves the window back to its starting pixels. The next scale reads the frame from the server
    // again anyway, and the size stays 500×360.
    platform.set_position(windows[0], {points(200), points(100)});
    loop.run_until([&] { return x.frame(id).value_or(std::array<int, 4>{})[0] == 200; });
  }
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

TEST_F(X11Desktop, AClientListOfAMillionIdsIsReadToItsBoundAndListsOnlyRealClients) {
  auto [real, real_ids] = x.spawn_client({"--title", "real", "--pos", "100,100"});
  // An override-redirect window is not managed, so it is absent from `managed` and must not be
  // listed.
  auto [menu, menu_ids] = x.spawn_client({"--title", "menu", "--override-redirect", "--pos", "150,150"});
  ASSERT_TRUE(x.wait_for_title("real"));
  const auto managed = x.client_list();
  auto listed = [&] {
    std::set<std::uint32_t> ids;
    for (const auto& application : session().running_applications()) {
      for (const auto& w : session().listed_windows(application.pid)) ids.insert(w.id);
    }
    return ids;
  };
  // Only once the listing matches the window manager's list is the baseline settled.
  ASSERT_TRUE(until([&] { return listed() == std::set<std::uint32_t>(managed.begin(), managed.end()); }));

  // Another client writes the list: the root, an override-redirect menu, the managed
  // clients and a million ids that name no window.
  std::vector<std::uint32_t> list{x.root(), menu_ids.at(0)};
  list.insert(list.end(), managed.begin(), managed.end());
  constexpr std::uint32_t kNoWindows = 1'000'000;
  for (std::uint32_t i = 0; i < kNoWindows; ++i) list.push_back(0x7e000000u + i);
  std::vector<std::string> lines;
  // Diagnostic lines are captured from here on. The previous sink is kept and restored before the
  // lines are compared.
  auto previous = tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  auto write_list = [&](const std::vector<std::uint32_t>& ids) {
    xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                        static_cast<std::uint32_t>(ids.size()), ids.data());
    // The input-focus reply is a round trip: the server answers in order, so the property change
    // has been carried out before the test starts waiting.
    free(xcb_get_input_focus_reply(x.probe(), xcb_get_input_focus(x.probe()), nullptr));
  };
  write_list(list);
  // Reading the oversized list produces the bound's diagnostic line.
  EXPECT_TRUE(until([&] { return !lines.empty(); }));
  // The root, the menu and the ids that name no window are dropped, so the listing is still just
  // the managed clients.
  EXPECT_EQ(listed(), std::set<std::uint32_t>(managed.begin(), managed.end()));
  // Written again (another change of the list): still one line, still only the clients.
  list[0] = real_ids.at(0);
  write_list(list);
  // Writing the managed list back ends the oversized state; the wait is for the snapshot to show
  // exactly those clients.
  write_list(managed);
  EXPECT_TRUE(until([&] { return session().snapshot().clients.size() == managed.size(); }));
  EXPECT_EQ(listed(), std::set<std::uint32_t>(managed.begin(), managed.end()));
  tovra_core::set_diagnostic_sink(previous);
  // Two oversized writes, but exactly one line.
  EXPECT_EQ(lines, std::vector<std::string>{"tovra: the root window's client list holds more than 1024 windows; only "
                                            "the first 1024 are read"});
}

// Another client grabs the server and makes `count` changes of properties of `window`
// (`change(connection, i)`) while it holds the grab; it lets go once the test has checked
// that every PropertyNotify was taken in and the loop went on turning (or, should the
// test be stuck, after ten seconds). Meanwhile the model's side reads the records after
// each batch of changes, as the desktop model's flush does, and keeps the changes in
// `seen` until the test ends.
void X11Desktop::expect_nothing_blocks_under_a_grab(xcb_window_t window, int count,
                                                    const std::function<void(xcb_connection_t*, int)>& change) {
  // Events queued before the grab are handled before `seen` is cleared and counting starts, so
  // neither holds anything from earlier.
  session().connection().sync();
  session().connection().drain();
  seen.clear();
  // (The observer goes with the test's backend.)
  session().add_observer([this](auto changes) {
    seen.insert(seen.end(), changes.begin(), changes.end());
    session().snapshot();
  });
  int notified = 0;
  // The mask 0x7f clears the bit that marks an event sent by SendEvent. The comparison adds 1 for
  // each PropertyNotify on `window` and 0 for any other event.
  const auto counter = session().connection().add_listener([&](const xcb_generic_event_t& e) {
    notified += (e.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t&>(e).window == window;
  });
  std::promise<void> changed, release;
  std::promise<bool> released_by_test;
  // The grab is held on a separate connection in its own thread. While it lasts, the server serves
  // no request from the backend's connection, so a blocking round trip from the backend would hang
  // the loop.
  std::thread grabber([&] {
    xcb_connection_t* c = xcb_connect(x.display().c_str(), nullptr);
    xcb_grab_server(c);
    for (int i = 0; i < count; ++i) change(c, i);
    // This round trip makes sure every change has been carried out before `changed` is signalled.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    changed.set_value();
    // Waits up to ten seconds for the test's release and records whether the release (true) or the
    // timeout (false) ended the wait.
    released_by_test.set_value(release.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    xcb_ungrab_server(c);
    xcb_disconnect(c);
  });
  changed.get_future().wait();
  // The result is only recorded here and checked after the grabber is joined, so a failed count
  // can't leave the server grabbed.
  const bool took_all = until([&] { return notified == count; });
  bool turned = false;
  // A task posted now only runs if the loop is still turning under the grab.
  loop.post([&] { turned = true; });
  EXPECT_TRUE(until([&] { return turned; }));
  // Releasing and joining before any check that could end the test early.
  release.set_value();
  auto by_test = released_by_test.get_future();
  grabber.join();
  EXPECT_TRUE(by_test.get()) << "the test was held up until the grab ended";
  EXPECT_TRUE(took_all);
  // The listener captures `notified` by reference, so it has to go before this frame does.
  session().connection().remove_listener(counter);
}

TEST_F(X11Desktop, ABurstOfTitleChangesUnderAnotherClientsServerGrabBlocksNothing) {
  auto [client, ids] = x.spawn_client({"--title", "grabbed"});
  ASSERT_TRUE(x.wait_for_title("grabbed"));
  const xcb_window_t window = ids.at(0);
  // Calm first: the window manager's own changes for the new window (its activation)
  // are taken in before the grab.
  ASSERT_TRUE(until([&] {
    // Waits until the snapshot holds the window and agrees with the window manager's active
    // window, so the window manager's own changes aren't counted under the grab.
    const auto active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
    return session().snapshot().find(window) && !active.empty() && session().snapshot().active == active[0];
  }));
  constexpr int kChanges = 100;
  const xcb_atom_t name = x.atom("_NET_WM_NAME"), utf8 = x.atom("UTF8_STRING");
  // A hundred titles, "grabbed 0" to "grabbed 99", all written while the server is grabbed.
  expect_nothing_blocks_under_a_grab(window, kChanges, [&](xcb_connection_t* c, int i) {
    const std::string title = "grabbed " + std::to_string(i);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, utf8, 8, static_cast<std::uint32_t>(title.size()),
                        title.data());
  });
  // After the grab the record holds the last title and the model has heard of it.
  EXPECT_TRUE(saw(Change::window_changed(static_cast<std::int32_t>(client.pid()), window)));
  // The record ends with the last title written, "grabbed 99".
  EXPECT_TRUE(until([&] {
    const auto* record = session().snapshot().find(window);
    return record && record->title == "grabbed " + std::to_string(kChanges - 1);
  }));
}

TEST_F(X11Desktop, RootChangesUnderAnotherClientsServerGrabBlockNothing) {
  // The root's properties that the backend reads again after a change: the client list,
  // the active window and the desktops' names, each written again by another client.
  const xcb_atom_t list = x.atom("_NET_CLIENT_LIST"), active = x.atom("_NET_ACTIVE_WINDOW"),
                   names = x.atom("_NET_DESKTOP_NAMES"), utf8 = x.atom("UTF8_STRING");
  // The current client list and active window are rewritten unchanged, so among the root
  // properties only the desktop names really change.
  const auto clients = session().snapshot().clients;
  const auto focused = session().snapshot().active;
  const auto desktop_names = session().snapshot().desktop_names;
  std::string renamed;
  // Names are NUL-terminated strings laid end to end; two desktops give "renamed 0\0renamed 1\0".
  for (std::size_t i = 0; i < desktop_names.size(); ++i) renamed += "renamed " + std::to_string(i) + '\0';
  constexpr int kChanges = 30;
  expect_nothing_blocks_under_a_grab(x.root(), kChanges, [&](xcb_connection_t* c, int i) {
    // The writes cycle through the three properties: 30 changes make ten of each.
    if (i % 3 == 0) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), list, XCB_ATOM_WINDOW, 32,
                          static_cast<std::uint32_t>(clients.size()), clients.data());
    } else if (i % 3 == 1) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), active, XCB_ATOM_WINDOW, 32, 1, &focused);
    } else {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), names, utf8, 8,
                          static_cast<std::uint32_t>(renamed.size()), renamed.data());
    }
  });
  // After the grab the root is read again: the new names are in, and the model hears of them.
  EXPECT_TRUE(saw(Change::space_changed()));
  EXPECT_TRUE(until([&] { return session().snapshot().desktop_names.size() == desktop_names.size() &&
                                 session().snapshot().desktop_names.front() == "renamed 0"; }));
  // The client list was written with the same value, so it comes out equal.
  EXPECT_EQ(session().snapshot().clients, clients);
  std::string restored;
  // Puts the original names back so later tests see them. flush suffices because no reply is
  // needed before waiting.
  for (const auto& n : desktop_names) restored += n + '\0';
  xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, x.root(), names, utf8, 8,
                      static_cast<std::uint32_t>(restored.size()), restored.data());
  xcb_flush(x.probe());
  EXPECT_TRUE(until([&] { return session().snapshot().desktop_names == desktop_names; }));
}

TEST_F(X11Desktop, MonitorsOverTheSameAreaAreOneScreenThatListsItsWindows) {
  auto [client, ids] = x.spawn_client({"--title", "mirrored", "--pos", "100,100", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("mirrored"));
  // A monitor set over the server's own, with the same area.
  ASSERT_TRUE(x.set_monitor("MIRROR", "1280/339x800/212+0+0"));
  ASSERT_EQ(x.monitors().size(), 2u);
  session().invalidate();
  const auto screens = session().screens();
  // Monitors that cover the same area count as one screen.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1280, 800}));
  const auto desktops = x.cardinals(x.root(), "_NET_NUMBER_OF_DESKTOPS").at(0);
  EXPECT_EQ(session().spaces().size(), desktops);
  const auto windows = session().listed_windows(static_cast<std::int32_t>(client.pid()));
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_EQ(windows[0].spaces.size(), 1u);
  // The window's single Space is the one its screen currently shows.
  EXPECT_EQ(session().current_space(screens[0].uuid), windows[0].spaces[0]);
  EXPECT_TRUE(x.delete_monitor("MIRROR"));
}

TEST_F(X11Desktop, DesktopsAreSpacesAndAFullScreenWindowHasItsOwn) {
  auto spaces = session().spaces();
  const auto desktops = x.cardinals(x.root(), "_NET_NUMBER_OF_DESKTOPS").at(0);
  ASSERT_EQ(spaces.size(), desktops);
  for (unsigned i = 0; i < desktops; ++i) {
    // Each desktop becomes a Space whose index is its position and whose display is the single
    // screen.
    EXPECT_EQ(spaces[i].index, i);
    EXPECT_FALSE(spaces[i].fullscreen);
    EXPECT_EQ(spaces[i].display, "screen");
  }
  EXPECT_EQ(session().current_space("screen"), spaces[0].id);
  // An unknown monitor has no current Space, which reads as 0.
  EXPECT_EQ(session().current_space("no such monitor"), 0u);

  auto [client, ids] = x.spawn_client({"--title", "full", "--fullscreen"});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(ids[0], "_NET_WM_STATE_FULLSCREEN"); }));
  // A full-screen window adds one Space, listed after the desktops.
  ASSERT_TRUE(loop.run_until([&] { return session().spaces().size() == desktops + 1; }));
  const auto full = session().spaces().back();
  EXPECT_TRUE(full.fullscreen);
  EXPECT_FALSE(full.index);
  EXPECT_EQ(session().current_space("screen"), full.id);
  auto windows = session().listed_windows(client.pid());
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows[0].fullscreen);
  EXPECT_EQ(windows[0].spaces, std::vector<std::uint64_t>{full.id});

  // Another window on top: the desktop shows again, the full-screen Space stays listed.
  auto [cover, cover_ids] = x.spawn_client({"--title", "cover"});
  // Activating the cover brings back desktop 0's Space while the full-screen Space stays listed.
  x.run({"wmctrl", "-i", "-a", std::to_string(cover_ids[0])});
  EXPECT_TRUE(loop.run_until([&] { return session().current_space("screen") == spaces[0].id; }));
  EXPECT_EQ(session().spaces().size(), desktops + 1);
  // Pressing the full-screen Space's "shortcut" brings its window forward.
  EXPECT_TRUE(session().enable_shortcut(full));
  EXPECT_TRUE(session().press_shortcut(full));
  EXPECT_TRUE(loop.run_until([&] { return session().current_space("screen") == full.id; }));
}

TEST_F(X11Desktop, MalformedPropertiesAreReadWithoutHarm) {
  // The client writes a title with invalid bytes, an icon whose size is larger than its data, and
  // no _NET_WM_PID.
  auto [client, ids] = x.spawn_client({"--raw-title", "--lying-icon", "--no-pid", "--class", "liar"});
  ASSERT_TRUE(x.wait_until([&] {
    auto list = x.client_list();
    return std::find(list.begin(), list.end(), ids[0]) != list.end();
  }));
  // Invalidated so the listing includes the client just mapped.
  session().invalidate();
  auto apps = session().running_applications();
  auto app = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.name == "liar"; });
  ASSERT_NE(app, apps.end());
  // Without _NET_WM_PID the server still knows the local process.
  EXPECT_EQ(app->pid, client.pid());
  auto windows = session().listed_windows(app->pid);
  ASSERT_EQ(windows.size(), 1u);
  // The invalid bytes became replacement characters; the valid ones stayed.
  EXPECT_EQ(windows[0].title, "bad \xEF\xBF\xBD\xEF\xBF\xBD( title");
  // The icon claims a million pixels and carries four. openbox answers such a client by
  // putting its own stand-in icon there; either way the result is a 48 × 48 PNG or none.
  if (auto png = session().icon_png(*app, 48)) {
    QImage image;
    ASSERT_TRUE(image.loadFromData(png->data(), static_cast<int>(png->size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(48, 48));
  }
}

TEST_F(X11Desktop, WithoutAWindowManagerEverythingIsEmptyButAlive) {
  // A second, bare server: no EWMH window manager at all.
  int fds[2];
  // The write end of the pipe is handed to the server, which writes its display number there when
  // it starts (-displayfd 3). The parent's copy is closed so the read below ends if the server
  // exits without writing.
  ASSERT_EQ(pipe(fds), 0);
  Process bare({"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {}, fds[1]);
  close(fds[1]);
  char number[16] = {};
  // Reads at most 15 bytes so the buffer stays NUL-terminated, and strcspn cuts at the newline:
  // "5\n" becomes ":5".
  ASSERT_GT(read(fds[0], number, sizeof number - 1), 0);
  close(fds[0]);
  const std::string display = std::string(":").append(number, std::strcspn(number, "\n"));
  auto lone = tovra_linux::x11::Backend::open(app, display);
  ASSERT_NE(lone, nullptr);
  Process client({test_client_path(), "--title", "lone"},
                 {{"DISPLAY", display}});
  // The client writes a line once it is up, so its window exists before the session is read.
  ASSERT_TRUE(client.read_line());
  auto& s = lone->session();
  // No window manager means no client list: no applications and no window at a point. There is
  // still one screen, one Space and a pointer.
  EXPECT_TRUE(s.running_applications().empty());
  EXPECT_FALSE(s.window_at({10, 10}));
  EXPECT_EQ(s.screens().size(), 1u);
  EXPECT_EQ(s.spaces().size(), 1u);
  EXPECT_TRUE(s.pointer_location());

  // The server goes away: one line, and the loop ends with status 1.
  std::vector<std::string> lines;
  auto previous = tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  // Killing the server ends the loop with status 1 and writes exactly one diagnostic line.
  bare.kill_now();
  EXPECT_TRUE(loop.run_until([&] { return loop.quit_status().has_value(); }));
  tovra_core::set_diagnostic_sink(previous);
  EXPECT_EQ(loop.quit_status(), 1);
  EXPECT_EQ(lines, std::vector<std::string>{"tovra: the connection to the X server was lost; Tovra ends"});
}

TEST(X11NoServer, EveryDesktopCallIsHarmlessWithoutAnXServer) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  // No server listens at :4095, so the platform's connection fails.
  setenv("DISPLAY", ":4095", 1);  // no server there
  XLoop loop;
  tovra_core::runtime::App app{loop};
  {
    tovra_linux::x11::X11Platform platform(app);
    // Without a connection there is no watcher, and every query answers empty, false or 0.
    EXPECT_EQ(platform.watcher([](const Change&) {}), nullptr);
    EXPECT_TRUE(platform.screens().empty());
    EXPECT_FALSE(platform.pointer_location());
    EXPECT_TRUE(platform.spaces().empty());
    EXPECT_EQ(platform.current_space("screen"), 0u);
    EXPECT_TRUE(platform.running_applications().empty());
    EXPECT_TRUE(platform.listed_windows(1).empty());
    EXPECT_TRUE(platform.window_ids_by_process().empty());
    EXPECT_FALSE(platform.window_at({1, 1}));
    EXPECT_TRUE(platform.badges().empty());
    Window w;
    w.id = 5;
    EXPECT_FALSE(platform.refresh(w));
    // These calls return nothing to check; they only must not fail without a server.
    platform.set_position(w, {1, 1});
    platform.minimize(w);
    platform.close(w);
    EXPECT_FALSE(platform.grab(w));
    EXPECT_EQ(platform.observe_input(tovra_core::platform::InputMask::FlagsChanged, [](const auto&) {}), nullptr);
    EXPECT_FALSE(platform.command_held());
    std::optional<std::optional<tovra_core::platform::Taken>> answer;
    {
      auto [sender, task] = app.channel<tovra_core::platform::Taken>([&](auto t) { answer = std::move(t); });
      platform.capture_window({}, 10, 10, std::move(sender));
      // The task is detached, and the answer arrives through the loop after the block has ended.
      task.detach();
    }
    EXPECT_TRUE(loop.run_until([&] { return answer.has_value(); }));
    // The channel resolves with an empty answer rather than never resolving.
    EXPECT_FALSE(answer->has_value()) << "an unanswered capture resolves as nothing";
  }
  // Restores DISPLAY, or unsets it if there was none.
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace tovra_test
