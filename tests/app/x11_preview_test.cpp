// The window preview on a real X desktop (Xvfb, openbox, xterm): a red terminal covered
// by a blue one. Resting on the red one's row shows its picture exactly over its frame,
// above the blue one; the preview takes no clicks; leaving hides it; the next row
// glides it to the other frame; a row without a picture, a window that closes and a
// panel that goes each leave no picture behind. Screenshots go to <build>/screenshots.
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QScreen>

#include "tovra/preview/preview_content.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra_core::platform::Window;
using tovra_core::settings::PreviewTrigger;
using tovra_core::settings::Settings;

constexpr int screen_width = 1280;

class X11Preview : public XAppTest {
 protected:
  void TearDown() override {
    XAppTest::TearDown();
    x.settle();  // back to the server's own monitor
  }
  // Starts Tovra with previews on hover (not persisted), with the red terminal covered
  // by the blue one (shifted a little, and focused: the last one opened), and a green one
  // apart.
  void start_with_terminals() {
    green = x.spawn({"xterm", "-T", "Green", "-bg", "green", "-geometry", "40x10+700+420"});
    green_id = x.wait_for_title("Green");
    red = x.spawn({"xterm", "-T", "Red", "-bg", "red", "-geometry", "70x20+100+100"});
    red_id = x.wait_for_title("Red");
    blue = x.spawn({"xterm", "-T", "Blue", "-bg", "blue", "-geometry", "70x20+140+130"});
    blue_id = x.wait_for_title("Blue");
    ASSERT_TRUE(green_id && red_id && blue_id);
    ASSERT_TRUE(x.wait_until([&] { return x.frame(*green_id) && x.frame(*red_id) && x.frame(*blue_id); }));
    point_at(600, 700);
    start();
    app->update(root->model().settings, [](Settings& s, auto&) { s.preview_trigger = PreviewTrigger::Hover; });
    ASSERT_TRUE(qt_wait([&] { return row_centre("Red") && row_centre("Green") && preview_window(); }));
  }
  void open_panel() {
    const auto rect = *panel_rect();
    point_at(screen_width - 5, rect[1] + rect[3] / 2);
    ASSERT_TRUE(qt_wait([&] { return panel_rect() && (*panel_rect())[2] == 250; }));
  }
  tovra::windows::HostWindow* preview_window() { return root->windows().preview().window.data(); }
  tovra::preview::PreviewContent* content() { return tovra::preview::PreviewContent::of(preview_window()); }
  xcb_window_t preview_id() { return static_cast<xcb_window_t>(preview_window()->winId()); }
  bool viewable() {
    auto* a = xcb_get_window_attributes_reply(x.probe(), xcb_get_window_attributes(x.probe(), preview_id()), nullptr);
    const bool out = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return out;
  }
  // Shown where the X server has the frame, with its picture faded in.
  bool shown_over(xcb_window_t client) {
    const auto frame = x.frame(client);
    return frame && viewable() && x_rect(x.probe(), x.root(), preview_id()) == frame && !content()->fading() &&
           !root->windows().preview().glide;
  }
  // Where the window's top-level ancestor is in the root's stacking order (bottom 0).
  int stack_position(xcb_window_t window) {
    xcb_connection_t* c = x.probe();
    for (int depth = 0; depth < 8; ++depth) {
      auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
      if (!tree) return -1;
      const xcb_window_t parent = tree->parent;
      free(tree);
      if (parent == x.root()) break;
      window = parent;
    }
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr);
    if (!tree) return -1;
    const auto* children = xcb_query_tree_children(tree);
    int found = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (children[i] == window) found = i;
    }
    free(tree);
    return found;
  }
  // The share of pixels in the area that are clearly red (the picture at 0.9 over the
  // light backdrop) or clearly blue.
  static double share(const QImage& image, const QRect& area, bool want_red) {
    int n = 0;
    for (int py = area.top(); py <= area.bottom(); ++py) {
      for (int px = area.left(); px <= area.right(); ++px) {
        const QColor c = image.pixelColor(px, py);
        const int strong = want_red ? c.red() : c.blue();
        const int other = want_red ? std::max(c.green(), c.blue()) : std::max(c.red(), c.green());
        n += strong > 180 && other < 90;
      }
    }
    return double(n) / (area.width() * area.height());
  }
  // The part of the red frame that the blue terminal covers, inset from the label and
  // the border.
  QRect covered_area() {
    const auto r = *x.frame(*red_id), b = *x.frame(*blue_id);
    return QRect(QPoint(b[0] + 4, b[1] + 4), QPoint(r[0] + r[2] - 8, r[1] + r[3] - 40));
  }

  // The window the Previews entity shows, 0 for none.
  std::uint32_t shown_id() {
    return app->read(root->model().previews, [](const tovra_core::previews::Previews& p) {
      return p.shown ? p.shown->window.id : 0u;
    });
  }
  // True while the desktop model lists the window.
  bool listed(xcb_window_t id) {
    return app->read(root->model().desktop, [&](const tovra_core::desktop::Desktop& d) {
      for (const auto& entry : d.apps())
        for (const auto& w : entry.windows)
          if (w.id == id) return true;
      return false;
    });
  }
  // Rests on the red terminal's row of the open panel until its preview shows.
  void preview_red() {
    open_panel();
    const QPoint red_row = *row_centre("Red");
    point_at(red_row.x(), red_row.y());
    ASSERT_TRUE(qt_wait([&] { return shown_over(*red_id); }, 8000));
  }

  Process green, red, blue;
  std::optional<xcb_window_t> green_id, red_id, blue_id;
};

// From a shown preview to the row of a minimized window, which has no picture: the
// first window's picture goes, and at no turn of the loop does the preview window show
// a picture of a window other than the one shown.
TEST_F(X11Preview, ARowWithoutAPictureShowsNothingRatherThanThePreviousWindow) {
  auto minimized = x.spawn({"xterm", "-T", "Tucked", "-geometry", "40x10+300+300"});
  const auto tucked_id = x.wait_for_title("Tucked");
  ASSERT_TRUE(tucked_id);
  x.run({"xdotool", "windowminimize", std::to_string(*tucked_id)});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(*tucked_id, "_NET_WM_STATE_HIDDEN"); }));
  start_with_terminals();
  ASSERT_TRUE(qt_wait([&] { return row_centre("Tucked").has_value(); }));
  preview_red();

  const QPoint tucked_row = *row_centre("Tucked");
  point_at(tucked_row.x(), tucked_row.y());
  int wrong = 0;
  const auto watch = [&] {
    if (preview_window()->isVisible() && content()->drawn_window() != std::optional<std::uint32_t>(shown_id())) ++wrong;
  };
  ASSERT_TRUE(qt_wait([&] {
    watch();
    return shown_id() == *tucked_id;
  }, 2000));
  // 200 ms on: the window is hidden, and nothing red is on screen over the blue one.
  QElapsedTimer later;
  later.start();
  qt_wait([&] {
    watch();
    return later.elapsed() >= 200;
  });
  EXPECT_EQ(shown_id(), *tucked_id);
  EXPECT_FALSE(preview_window()->isVisible());
  EXPECT_FALSE(viewable());
  EXPECT_EQ(content()->drawn_window(), std::nullopt);
  EXPECT_LT(share(screenshot("preview-minimized-row"), covered_area(), true), 0.01);
  EXPECT_EQ(wrong, 0) << "turns on which another window's picture was up";
}

// The previewed window closes while the pointer rests on its row: its row goes and its
// preview with it, at once rather than after the hide delay.
TEST_F(X11Preview, APreviewOfAWindowThatClosedHidesWithItsRow) {
  start_with_terminals();
  preview_red();
  red.kill_now();
  ASSERT_TRUE(qt_wait([&] { return !listed(*red_id); }, 3000));
  EXPECT_EQ(shown_id(), 0u);
  EXPECT_FALSE(preview_window()->isVisible());
  EXPECT_FALSE(root->windows().preview().placed);
}

// The monitor of the panel whose row shows a preview is removed: the panel goes and the
// preview closes with it, though the pointer never left a row.
TEST_F(X11Preview, APreviewClosesWithItsPanel) {
  start_with_terminals();
  ASSERT_TRUE(x.set_monitor("L", "640/190x800/254+0+0", "screen"));
  ASSERT_TRUE(x.set_monitor("R", "640/190x800/254+640+0"));
  ASSERT_TRUE(qt_wait([&] { return root->windows().panels().size() == 2u; }, 3000));
  // Each panel lists its monitor's windows: the first panel with Green is the right one.
  std::size_t right = 0;
  for (std::size_t i = 0; i < root->windows().panels().size(); ++i) {
    if (panel_rect(i) && (*panel_rect(i))[0] > 640) right = i;
  }
  const auto rect = *panel_rect(right);
  point_at(screen_width - 5, rect[1] + rect[3] / 2);
  ASSERT_TRUE(qt_wait([&] { return panel_rect(right) && (*panel_rect(right))[2] == 250; }));
  std::optional<QPoint> green_row;
  for (auto* tile : edge(right)->tiles()) {
    if (tile->tile().label == "Green") green_row = tile->mapToGlobal(QPoint(125, 14));
  }
  ASSERT_TRUE(green_row);
  point_at(green_row->x(), green_row->y());
  ASSERT_TRUE(qt_wait([&] { return shown_over(*green_id); }, 8000));

  ASSERT_TRUE(x.delete_monitor("R"));
  ASSERT_TRUE(qt_wait([&] { return root->windows().panels().size() == 1u; }, 3000));
  EXPECT_TRUE(qt_wait([&] { return shown_id() == 0 && !preview_window()->isVisible(); }, 1000));
}

TEST_F(X11Preview, RestingOnARowShowsTheCoveredWindowOverItsOwnFrame) {
  start_with_terminals();
  const QImage before = screenshot("preview-before");
  ASSERT_GT(share(before, covered_area(), false), 0.8);  // the blue terminal covers it

  open_panel();
  const QPoint red_row = *row_centre("Red");
  point_at(red_row.x(), red_row.y());
  ASSERT_TRUE(qt_wait([&] { return shown_over(*red_id); }, 8000));
  const xcb_window_t id = preview_id();
  EXPECT_EQ(x.text(id, "WM_NAME"), "Tovra Preview");
  // Unmanaged: on every desktop, never focused, in no task bar, with no frame of the
  // window manager's around it.
  auto* attributes = xcb_get_window_attributes_reply(x.probe(), xcb_get_window_attributes(x.probe(), id), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_TRUE(attributes->override_redirect);
  free(attributes);
  EXPECT_EQ(content()->drawn_title(), QStringLiteral("Red"));
  // The title's 12 points are logical pixels, as every other text's.
  EXPECT_EQ(tovra::preview::PreviewContent::title_font().pixelSize(), 12);

  const QImage shown = screenshot("preview-red-over-blue");
  EXPECT_GT(share(shown, covered_area(), true), 0.8);
  // The panel stays above the preview.
  EXPECT_GT(stack_position(panel_id()), stack_position(id));

  // Another row whose window has no picture yet: the preview hides until the picture
  // arrives, then shows it over that window's frame.
  const QPoint green_row = *row_centre("Green");
  point_at(green_row.x(), green_row.y());
  ASSERT_TRUE(qt_wait([&] { return shown_over(*green_id); }, 4000));
  EXPECT_EQ(content()->drawn_title(), QStringLiteral("Green"));
  screenshot("preview-green");
  // Back to a row whose picture is cached: the preview glides to its frame.
  point_at(red_row.x(), red_row.y());
  ASSERT_TRUE(qt_wait([&] { return root->windows().preview().glide != nullptr; }, 4000));
  ASSERT_TRUE(qt_wait([&] { return shown_over(*red_id); }, 4000));

  // Leaving the panel hides it.
  point_at(600, 700);
  EXPECT_TRUE(qt_wait([&] { return !viewable() && !preview_window()->isVisible(); }, 2000));
}

TEST_F(X11Preview, AClickInsideThePreviewReachesTheWindowBelow) {
  start_with_terminals();
  // A rest straight from a row's report, so the pointer can go over the preview while
  // the panel stays closed.
  const auto red_window = app->read(root->model().desktop, [&](const tovra_core::desktop::Desktop& d) {
    std::optional<Window> found;
    for (const auto& entry : d.apps())
      for (const auto& w : entry.windows)
        if (w.id == *red_id) found = w;
    return found;
  });
  ASSERT_TRUE(red_window);
  app->post([&] { root->model().rest_on(red_window, 1.0); });
  ASSERT_TRUE(qt_wait([&] { return shown_over(*red_id); }, 8000));
  x.run({"xdotool", "windowactivate", "--sync", std::to_string(*green_id)});
  ASSERT_TRUE(x.wait_until([&] { return active_window() == *green_id; }));

  const QPoint inside = covered_area().center();
  x.run({"xdotool", "mousemove", std::to_string(inside.x()), std::to_string(inside.y()), "click", "1"});
  // The click went through the preview to the blue terminal, which took the focus.
  EXPECT_TRUE(x.wait_until([&] { return active_window() == *blue_id; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(viewable());
}

}  // namespace
}  // namespace tovra_test
