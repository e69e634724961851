// Tovra on a real X desktop (Xvfb, openbox, xterm): the panel window's attributes and
// geometry, opening and closing with the pointer, the rows, focus on click and the
// window menu.
#include <unistd.h>

#include <future>
#include <map>
#include <thread>

#include <QAction>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "tovra/backdrop/backdrop.h"
#include "tovra/rows/look.h"
#include "tovra/sections/sections.h"
#include "x_app.h"

namespace tovra_test {
namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 800;

class X11Panel : public XAppTest {
 protected:
  // Opens the panel with the pointer and waits until it is 250 wide.
  void open_panel() {
    const auto closed = settled_closed_rect();
    point_at(screen_width - 5, closed[1] + closed[3] / 2);
    ASSERT_TRUE(qt_wait([&] { return width_now() == 250; }));
    QCoreApplication::processEvents();
  }
  // Pixels of the rectangle within `tolerance` of the colour on every channel.
  static int count_near(const QImage& image, const QRect& area, QColor colour, int tolerance = 12) {
    int n = 0;
    for (int py = area.top(); py <= area.bottom(); ++py) {
      for (int px = area.left(); px <= area.right(); ++px) {
        const QColor c = image.pixelColor(px, py);
        if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
            std::abs(c.blue() - colour.blue()) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  }
  int width_now() { return panel_rect().value_or(std::array<int, 4>{})[2]; }
  // Waits until the closed panel has the height of its tiles; its rectangle.
  std::array<int, 4> settled_closed_rect() {
    const int height = static_cast<int>(edge()->tiles().size()) * 28;
    EXPECT_TRUE(qt_wait([&] {
      auto r = panel_rect();
      return r && (*r)[2] == 28 && (*r)[3] == height;
    }));
    return panel_rect().value_or(std::array<int, 4>{});
  }
};

TEST_F(X11Panel, PanelWindowIsAnUndecoratedStripOnEveryDesktopAboveOthersAndOurs) {
  auto term = x.spawn({"xterm", "-T", "Alpha"});
  ASSERT_TRUE(x.wait_for_title("Alpha"));
  start();
  const xcb_window_t id = panel_id();
  // 28 wide at the right edge, as high as its tiles, centred.
  const int tiles = static_cast<int>(edge()->tiles().size());
  const int height = std::min(tiles * 28, screen_height - 16);
  ASSERT_TRUE(qt_wait([&] {
    auto r = panel_rect();
    return r && (*r)[3] == height;
  }));
  EXPECT_EQ(*panel_rect(), (std::array<int, 4>{screen_width - 28, (screen_height - height) / 2, 28, height}));

  EXPECT_EQ(x.text(id, "WM_NAME"), "Tovra");
  EXPECT_EQ(x.cardinals(id, "_NET_WM_DESKTOP"), (std::vector<std::uint32_t>{0xFFFFFFFF}));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_EQ(x.cardinals(id, "_NET_WM_PID"), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())}));
  // Motif hints: decorations flag set, no decorations.
  const auto motif = x.cardinals(id, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[2], 0u);
  // Never takes the focus: WM_HINTS input is false, and showing it did not activate it.
  const auto hints = x.cardinals(id, "WM_HINTS");
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(hints[1], 0u);
  const auto active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
  EXPECT_TRUE(active.empty() || active[0] != id);
  // Switching desktops keeps it shown.
  x.run({"wmctrl", "-s", "1"});
  ASSERT_TRUE(x.wait_until([&] { return x.cardinals(x.root(), "_NET_CURRENT_DESKTOP") == std::vector<std::uint32_t>{1}; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(root->windows().panels()[0].window->isVisible());
  auto attributes = xcb_get_window_attributes_reply(x.probe(), xcb_get_window_attributes(x.probe(), id), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  free(attributes);
  // The backend leaves our own window out of the window lists.
  for (const auto& application : platform->running_applications()) EXPECT_NE(application.pid, getpid());
}

TEST_F(X11Panel, OpensWhenThePointerArrivesAndClosesWhenItLeaves) {
  auto term = x.spawn({"xterm", "-T", "Alpha"});
  ASSERT_TRUE(x.wait_for_title("Alpha"));
  point_at(600, 400);
  start();
  const auto closed = settled_closed_rect();
  point_at(screen_width - 5, closed[1] + closed[3] / 2);
  ASSERT_TRUE(qt_wait([&] { return width_now() == 250; }));
  EXPECT_TRUE(edge()->state().open());
  EXPECT_EQ(*panel_rect(), (std::array<int, 4>{screen_width - 250, closed[1], 250, closed[3]}));
  point_at(600, 400);
  ASSERT_TRUE(qt_wait([&] { return width_now() == 28; }, 2000));
  EXPECT_FALSE(edge()->state().open());
  EXPECT_EQ(*panel_rect(), closed);
}

TEST_F(X11Panel, PointerEntryIntoTheOpenPanelWaitsForNoReplyFromTheServer) {
  start();
  open_panel();
  auto* host = root->windows().panels()[0].window.data();
  ASSERT_NE(host, nullptr);
  // While the probe holds the server grabbed, the server serves no other client: a
  // request of ours that waited for its reply would wait until the grab ends.
  auto* c = x.probe();
  xcb_grab_server(c);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::promise<void> entered;
  std::thread release([c, done = entered.get_future()] {
    done.wait_for(std::chrono::seconds(3));
    xcb_ungrab_server(c);
    xcb_flush(c);
  });
  QElapsedTimer clock;
  clock.start();
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(host->x() + 10, host->y() + 10));
  QCoreApplication::sendEvent(host, &enter);
  const auto took = clock.elapsed();
  entered.set_value();
  release.join();
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_LT(took, 1000) << "the pointer entry waited for the grabbed server";
  EXPECT_TRUE(qt_wait([&] { return width_now() == 250; }));
  // The pointer leaves, as the tests after this one expect to find it.
  point_at(600, 400);
  EXPECT_TRUE(qt_wait([&] { return width_now() == 28; }, 2000));
}

TEST_F(X11Panel, RowsNameTheWindowsUnderTheirDesktops) {
  auto alpha = x.spawn({"xterm", "-T", "Alpha"});
  auto beta = x.spawn({"xterm", "-T", "Beta"});
  auto gamma = x.spawn({"xterm", "-T", "Gamma"});
  ASSERT_TRUE(x.wait_for_title("Alpha") && x.wait_for_title("Beta") && x.wait_for_title("Gamma"));
  x.run({"wmctrl", "-F", "-r", "Gamma", "-t", "1"});
  start();
  ASSERT_TRUE(qt_wait([&] {
    const auto s = shown();
    return std::find(s.begin(), s.end(), "Gamma") != s.end() && std::find(s.begin(), s.end(), "Alpha") != s.end() &&
           std::find(s.begin(), s.end(), "Beta") != s.end() &&
           std::find(s.begin(), s.end(), "Gamma") > std::find(s.begin(), s.end(), "[2]");
  }));
  const auto s = shown();
  ASSERT_GE(s.size(), 6u);
  EXPECT_EQ(s[0], "header");
  EXPECT_EQ(s[1], "[1]");
  std::vector<std::string> first(s.begin() + 2, s.begin() + 4);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(std::vector<std::string>(s.begin() + 4, s.begin() + 6), (std::vector<std::string>{"[2]", "Gamma"}));
  for (std::size_t i = 6; i < s.size(); ++i) EXPECT_EQ(s[i].front(), '[') << s[i];  // empty desktops
}

TEST_F(X11Panel, AClickOnARowActivatesItsWindow) {
  auto alpha = x.spawn({"xterm", "-T", "Alpha"});
  const auto alpha_id = x.wait_for_title("Alpha");
  auto beta = x.spawn({"xterm", "-T", "Beta"});
  const auto beta_id = x.wait_for_title("Beta");
  ASSERT_TRUE(alpha_id && beta_id);
  x.run({"xdotool", "windowactivate", "--sync", std::to_string(*beta_id)});
  ASSERT_TRUE(x.wait_until([&] { return active_window() == *beta_id; }));
  start();
  ASSERT_TRUE(qt_wait([&] { return row_centre("Alpha").has_value(); }));
  open_panel();
  const QPoint target = *row_centre("Alpha");
  point_at(target.x(), target.y());
  // The row under the pointer shows its hover state.
  auto row = [&] {
    for (auto* tile : edge()->tiles())
      if (tile->tile().label == "Alpha") return tile;
    return static_cast<tovra::panel::TileWidget*>(nullptr);
  };
  EXPECT_TRUE(qt_wait([&] { return row() && row()->visual_state() == tovra::rows::VisualState::Hover; }));
  x.run({"xdotool", "click", "1"});
  EXPECT_TRUE(qt_wait([&] { return active_window() == *alpha_id; }));
}

TEST_F(X11Panel, SecondaryClickShowsTheWindowMenuAndMovesTheWindow) {
  auto alpha = x.spawn({"xterm", "-T", "Alpha"});
  const auto alpha_id = x.wait_for_title("Alpha");
  ASSERT_TRUE(alpha_id);
  start();
  ASSERT_TRUE(qt_wait([&] { return row_centre("Alpha").has_value(); }));
  open_panel();
  // The native menu runs its own loop: read it and choose from inside that loop.
  QStringList items;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    chooser.stop();
    for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("Move to Desktop 2")) menu->setActiveAction(action);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  chooser.start(20);
  const QPoint target = *row_centre("Alpha");
  point_at(target.x(), target.y());
  x.run({"xdotool", "click", "3"});
  ASSERT_TRUE(qt_wait([&] { return !items.isEmpty(); }));
  EXPECT_EQ(items, (QStringList{"Close", "Minimize", "-", "Quit XTerm", "-", "Move to Desktop 2", "Move to Desktop 3",
                                "Move to Desktop 4"}));
  EXPECT_TRUE(qt_wait([&] { return x.cardinals(*alpha_id, "_NET_WM_DESKTOP") == std::vector<std::uint32_t>{1}; }));
}

TEST_F(X11Panel, ScreenshotsOfTheClosedAndTheOpenPanel) {
  auto alpha = x.spawn({"xterm", "-T", "Alpha"});
  ASSERT_TRUE(x.wait_for_title("Alpha"));
  point_at(600, 400);
  start();
  const auto closed = settled_closed_rect();
  const QRect strip(closed[0], closed[1], closed[2], closed[3]);
  const QImage before = screenshot("panel-closed");
  // The strip is painted: the light material over most of it, and the marker of the
  // showing desktop filled with the accent blue (one or two 18-point squares).
  EXPECT_GT(count_near(before, strip, QColor(236, 236, 240), 6), strip.width() * strip.height() / 3);
  const int accent = count_near(before, strip, QColor(0, 122, 255), 20);
  EXPECT_GT(accent, 150);
  EXPECT_LT(accent, 2 * 18 * 18);
  // Nothing of the panel left of the strip.
  EXPECT_EQ(count_near(before, QRect(closed[0] - 30, closed[1], 30, closed[3]), QColor(236, 236, 240), 6), 0);

  open_panel();
  point_at(screen_width - 40, closed[1] + 4);  // over the header, away from the rows
  QCoreApplication::processEvents();
  const auto open = *panel_rect();
  const QImage after = screenshot("panel-open");
  const QRect panel(open[0], open[1], open[2], open[3]);
  EXPECT_GT(count_near(after, panel, QColor(236, 236, 240), 6), panel.width() * panel.height() / 3);
  // The title "Alpha" is written in dark text left of its icon slot.
  const QPoint row = *row_centre("Alpha");
  const QRect label(open[0] + 8, row.y() - 9, 250 - 8 - 6 - 28, 18);
  int dark = 0;
  for (int py = label.top(); py <= label.bottom(); ++py)
    for (int px = label.left(); px <= label.right(); ++px) dark += after.pixelColor(px, py).lightness() < 110;
  EXPECT_GT(dark, 20);
}

TEST_F(X11Panel, XtermsRowShowsTheIconOfItsWindow) {
  // xterm names an icon no theme holds; its window carries a WM_HINTS pixmap (an orange
  // and blue letter), which is what its row shows.
  auto term = x.spawn({"xterm", "-T", "Iconic"});
  ASSERT_TRUE(x.wait_for_title("Iconic"));
  start();
  auto row = [&]() -> tovra::panel::TileWidget* {
    for (auto* tile : edge()->tiles()) {
      if (tile->tile().label == "Iconic") return tile;
    }
    return nullptr;
  };
  ASSERT_TRUE(qt_wait([&] { return row() && row()->tile().icon.image; }));
  open_panel();
  point_at(screen_width - 40, panel_rect().value_or(std::array<int, 4>{})[1] + 4);  // rest on the header
  ASSERT_TRUE(qt_wait([&] { return edge()->geometry().visible_width == 250; }));
  const QImage shot = screenshot("xterm-icon");
  const auto box = tovra::rows::icon_box(tovra::panel::Side::Right);
  const QPoint corner = row()->mapToGlobal(QPoint(static_cast<int>(box.x), static_cast<int>(box.y)));
  const QRect slot(corner, QSize(static_cast<int>(box.width), static_cast<int>(box.height)));
  // xterm's orange and deep blue, where an empty slot shows the grey material, the
  // row's light highlight and the focus ring's lighter blue (0, 122, 255) only.
  EXPECT_GT(count_near(shot, slot, QColor(255, 94, 0), 40), 10);
  EXPECT_GT(count_near(shot, slot, QColor(0, 0, 241), 40), 10);
}

TEST_F(X11Panel, ThePanelShowsAboveAFocusedFullScreenWindow) {
  auto term = x.spawn({"xterm", "-T", "Full", "-bg", "black"});
  const auto full = x.wait_for_title("Full");
  ASSERT_TRUE(full);
  point_at(600, 400);
  start();
  x.run({"wmctrl", "-r", "Full", "-b", "add,fullscreen"});
  x.run({"xdotool", "windowactivate", "--sync", std::to_string(*full)});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(*full, "_NET_WM_STATE_FULLSCREEN") && active_window() == *full; }));
  // The screen shows a full-screen Space: the panel tucks away, then comes out at the
  // edge when the pointer touches it, over the focused full-screen window.
  ASSERT_TRUE(qt_wait([&] { return edge()->state().tucked(); }));
  const int middle = screen_height / 2;
  point_at(screen_width - 1, middle);
  ASSERT_TRUE(qt_wait([&] { return width_now() == 250; }));
  const auto open = *panel_rect();
  EXPECT_EQ(open[0], screen_width - 250);
  EXPECT_EQ(active_window(), *full) << "the panel took the focus";
  // Let the frame animation end, then look: the panel's material, not black.
  ASSERT_TRUE(qt_wait([&] { return edge()->geometry().visible_width == 250; }));
  point_at(screen_width - 40, open[1] + 4);
  const QImage shot = screenshot("panel-over-full-screen");
  const QRect panel(open[0], open[1], open[2], open[3]);
  EXPECT_GT(count_near(shot, panel, QColor(236, 236, 240), 6), panel.width() * panel.height() / 3);
  EXPECT_LT(count_near(shot, panel, QColor(0, 0, 0), 10), panel.width() * panel.height() / 3);
}

TEST_F(X11Panel, TheMaterialFollowsACompositorStoppingAndStarting) {
  auto compositor = x.start_compositor();
  point_at(600, 400);
  start();
  const auto closed = settled_closed_rect();
  // The material's own grey over most of the strip, exactly, once nothing blends it.
  const QRect strip(closed[0], closed[1], closed[2], closed[3]);
  auto opaque = [&] {
    QCoreApplication::processEvents();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, strip.x(), strip.y(), strip.width(),
                                                                     strip.height()).toImage();
    return count_near(shot, shot.rect(), QColor(236, 236, 240), 3) > strip.width() * strip.height() / 3;
  };
  EXPECT_EQ(tovra::backdrop::material_alpha(true, false), 245) << "without blur the rows need a denser material";
  compositor = Process();
  ASSERT_TRUE(x.wait_no_compositor());
  EXPECT_TRUE(qt_wait(opaque, 5000)) << "the material stayed translucent without a compositor";
  screenshot("panel-material-without-compositor");
  // The corners that face the screen are cut by a shape while nothing blends them.
  EXPECT_FALSE(root->windows().panels()[0].window->mask().isEmpty());
  // A compositor that comes back makes it translucent again.
  compositor = x.start_compositor();
  EXPECT_TRUE(qt_wait([&] { return root->windows().panels()[0].window->mask().isEmpty(); }, 5000));
}

TEST_F(X11Panel, MovingThePanelToTheLeftReopensItThere) {
  start();
  const auto closed = settled_closed_rect();
  EXPECT_EQ(closed[0], screen_width - 28);
  QPointer<tovra::windows::HostWindow> first = root->windows().panels()[0].window;
  auto set_side = [&](tovra_core::platform::Side side) {
    app->update(root->model().settings, [&](tovra_core::settings::Settings& s, auto& cx) {
      s.set_panel_side(cx, *platform, side);
    });
    app->flush_effects();
  };
  set_side(tovra_core::platform::Side::Left);
  ASSERT_TRUE(qt_wait([&] {
    const auto& panels = root->windows().panels();
    return panels.size() == 1 && panels[0].side == tovra_core::platform::Side::Left && edge() &&
           !edge()->tiles().empty();
  }));
  EXPECT_TRUE(first.isNull() || first->closed());
  const auto left = settled_closed_rect();
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(left[1], closed[1]);
  // With Unfold on the left the icons stand on the left of each row.
  EXPECT_EQ(edge()->geometry().icon_side, tovra_core::platform::Side::Left);
  set_side(tovra_core::platform::Side::Right);
}

TEST_F(X11Panel, ATitleChangeRepaintsOnlyTheRowOfItsWindow) {
  std::vector<Process> clients;
  for (const char* title : {"First", "Second", "Third"}) {
    clients.push_back(x.spawn_client({"--title", title}).first);
    ASSERT_TRUE(x.wait_for_title(title));
  }
  const auto second = *x.wait_for_title("Second");
  start();
  ASSERT_TRUE(qt_wait([&] { return row_centre("First") && row_centre("Second") && row_centre("Third"); }));
  // Calm: the first passes and icons are in.
  auto counts = [&] {
    std::map<std::string, int> out;
    for (auto* tile : edge()->tiles()) out[tile->key()] = tile->content_changes();
    return out;
  };
  auto calm = [&] {
    return app->read(root->core().desktop, [](const tovra_core::desktop::Desktop& d) {
      return d.jobs().empty() && !d.pass_pending() && !d.flush_pending() && d.pending().empty();
    });
  };
  ASSERT_TRUE(qt_wait(calm));
  QCoreApplication::processEvents();
  const auto before = counts();

  const std::string renamed = "Second, renamed";
  xcb_change_property(x.probe(), XCB_PROP_MODE_REPLACE, second, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 8,
                      static_cast<std::uint32_t>(renamed.size()), renamed.data());
  xcb_flush(x.probe());
  ASSERT_TRUE(qt_wait([&] { return row_centre(renamed).has_value(); }));
  const auto after = counts();
  std::vector<std::string> repainted;
  for (const auto& [key, count] : after) {
    if (!before.count(key) || before.at(key) != count) repainted.push_back(key);
  }
  ASSERT_EQ(repainted.size(), 1u);
  for (auto* tile : edge()->tiles()) {
    if (tile->key() == repainted[0]) {
      EXPECT_EQ(tile->tile().label, renamed);
    }
  }
}

}  // namespace
}  // namespace tovra_test
