// Window pictures through Composite and MIT-SHM, with and without a compositor.
#include "linux/support/x_fixture.h"
#include "tovra_linux/x11/capture/capturer.h"

namespace tovra_test {
namespace {

using tovra_core::platform::Picture;
using tovra_core::platform::Taken;
using tovra_core::platform::Targets;

class X11Capture : public XTest {
 protected:
  // Captures the client at its frame's size; absent when the answer was "nothing".
  std::optional<Picture> capture(xcb_window_t client) {
    std::optional<std::optional<Taken>> answer;
    auto [sender, task] = app.channel<Taken>([&](std::optional<Taken> t) { answer = std::move(t); });
    auto f = x.frame(client);
    backend->capturer().capture(client, f ? (*f)[2] : 0, f ? (*f)[3] : 0, std::move(sender));
    EXPECT_TRUE(loop.run_until([&] { return answer.has_value(); }, std::chrono::seconds(5)));
    if (!answer || !*answer || !**answer) return std::nullopt;
    return ***answer;
  }

  bool viewable(xcb_window_t window) {
    auto* c = x.probe();
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool yes = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return yes;
  }

  // The height of the frame window that holds the client.
  int outer_height(xcb_window_t window) {
    auto* c = x.probe();
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return -1;
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, tree->parent), nullptr);
    const int height = g ? g->height : -1;
    std::free(tree);
    std::free(g);
    return height;
  }

  // The BGRA pixel of a picture at the centre of the client area.
  std::array<int, 4> centre(const Picture& p) {
    const auto* row = p.buffer->data() + p.buffer->stride() * (p.height / 2);
    const auto* px = row + (p.width / 2) * 4;
    return {px[0], px[1], px[2], px[3]};
  }
};

TEST_F(X11Capture, TakesTheWindowWithAndWithoutACompositorAndNothingWhenMinimised) {
  auto [client, ids] = x.spawn_client({"--title", "red", "--color", "ff0000", "--size", "320x200", "--pos", "40,40"});
  ASSERT_TRUE(x.wait_for_title("red"));
  const auto id = ids[0];

  std::optional<Targets> targets;
  auto [list_sender, list_task] = app.channel<Targets>([&](std::optional<Targets> t) { targets = t.value_or(Targets{}); });
  backend->capturer().list(std::move(list_sender));
  ASSERT_TRUE(loop.run_until([&] { return targets.has_value(); }));
  EXPECT_TRUE(targets->count(id));

  auto frame = x.frame(id).value();
  auto plain = capture(id);
  ASSERT_TRUE(plain) << "no compositor: the backend redirected the frames itself";
  EXPECT_EQ(plain->width, std::uint32_t(frame[2]));
  EXPECT_EQ(plain->height, std::uint32_t(frame[3]));
  EXPECT_EQ(centre(*plain), (std::array<int, 4>{0, 0, 255, 255}));

  // A smaller picture on request.
  {
    std::optional<std::optional<Taken>> answer;
    auto [sender, task] = app.channel<Taken>([&](std::optional<Taken> t) { answer = std::move(t); });
    backend->capturer().capture(id, 80, 50, std::move(sender));
    ASSERT_TRUE(loop.run_until([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer && **answer);
    EXPECT_EQ((**answer)->width, 80u);
    EXPECT_EQ((**answer)->height, 50u);
  }

  {
    auto compositor = x.start_compositor();
    auto composited = capture(id);
    ASSERT_TRUE(composited) << "under picom";
    EXPECT_EQ(centre(*composited), (std::array<int, 4>{0, 0, 255, 255}));
  }
  EXPECT_TRUE(x.wait_no_compositor());
  x.run({"xdotool", "windowminimize", std::to_string(id)});
  ASSERT_TRUE(x.wait_until([&] { return x.has_state(id, "_NET_WM_STATE_HIDDEN"); }));
  EXPECT_FALSE(capture(id)) << "a minimised window is not viewable";
  x.run({"wmctrl", "-i", "-a", std::to_string(id)});
  // openbox animates the restore by growing the frame from its title bar: wait for the end.
  ASSERT_TRUE(x.wait_until([&] { return viewable(id) && outer_height(id) == frame[3]; }));
  auto restored = capture(id);
  ASSERT_TRUE(restored) << "restored";
  EXPECT_EQ(centre(*restored), (std::array<int, 4>{0, 0, 255, 255}));

  x.run({"wmctrl", "-i", "-r", std::to_string(id), "-t", "1"});
  ASSERT_TRUE(x.wait_until([&] { return !viewable(id); }));
  EXPECT_FALSE(capture(id)) << "on another desktop";

  client.kill_now();
  EXPECT_FALSE(capture(id)) << "a window that is gone";
}

// A client that paints only when exposed (no background, as GTK and Qt windows), half
// covered by another. A capture must show the client's own colour where the other one
// covers it: the capturer redirects the top-level windows when it starts, which exposes
// the covered part to its client, and the client has repainted it long before a
// capture. Redirected only at the capture itself, the fresh pixmap was a copy of the
// screen, with the covering window's pixels in it.
TEST_F(X11Capture, ACoveredWindowIsTakenWithItsOwnPixelsFromTheFirstCapture) {
  backend.reset();  // its redirection ends with its connection
  auto [painter, painted] = x.spawn_client(
      {"--title", "painter", "--paint-on-expose", "--color", "ff0000", "--size", "300x200", "--pos", "40,40"});
  ASSERT_TRUE(x.wait_for_title("painter"));
  ASSERT_EQ(painter.read_line(), "exposed");
  auto [cover, covering] = x.spawn_client({"--title", "cover", "--color", "0000ff", "--size", "300x200"});
  ASSERT_TRUE(x.wait_for_title("cover"));
  ASSERT_TRUE(x.wait_until([&] { return x.frame(covering[0]) && viewable(covering[0]); }));
  // Over the painter's lower right part (the window manager placed it elsewhere).
  const auto painter_frame = x.frame(painted[0]).value();
  const int cover_x = painter_frame[0] + 150, cover_y = painter_frame[1] + 100;
  x.run({"xdotool", "windowmove", std::to_string(covering[0]), std::to_string(cover_x), std::to_string(cover_y)});
  ASSERT_TRUE(x.wait_until([&] {
    const auto f = x.frame(covering[0]);
    return f && (*f)[0] <= cover_x && (*f)[0] + 10 >= cover_x && (*f)[1] <= cover_y + 30 && (*f)[1] + 30 >= cover_y;
  }));
  while (painter.read_line(std::chrono::milliseconds(0))) {
  }

  tovra_linux::x11::Capturer capturer(x.display());
  ASSERT_EQ(painter.read_line(std::chrono::seconds(5)), "exposed") << "the capturer redirected the windows at its start";

  std::optional<std::optional<Taken>> answer;
  auto [sender, task] = app.channel<Taken>([&](std::optional<Taken> t) { answer = std::move(t); });
  const auto frame = x.frame(painted[0]).value();
  capturer.capture(painted[0], 0, 0, std::move(sender));
  ASSERT_TRUE(loop.run_until([&] { return answer.has_value(); }, std::chrono::seconds(5)));
  ASSERT_TRUE(*answer && **answer);
  const Picture& picture = ***answer;
  // Inside the part the cover hides, 40 points in from its top-left corner.
  const auto cover_frame = x.frame(covering[0]).value();
  const int px = cover_frame[0] + 40 - frame[0], py = cover_frame[1] + 40 - frame[1];
  ASSERT_LT(px, int(picture.width));
  ASSERT_LT(py, int(picture.height));
  const auto* pixel = picture.buffer->data() + picture.buffer->stride() * std::size_t(py) + std::size_t(px) * 4;
  EXPECT_EQ((std::array<int, 3>{pixel[0], pixel[1], pixel[2]}), (std::array<int, 3>{0, 0, 255})) << "red, not the cover's blue";
}

TEST_F(X11Capture, APictureOutlivesTheBackendThatTookIt) {
  auto [client, ids] = x.spawn_client({"--title", "green", "--color", "00ff00", "--size", "200x150"});
  ASSERT_TRUE(x.wait_for_title("green"));
  auto first = capture(ids[0]);
  auto second = capture(ids[0]);  // while the first is held: another segment
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->buffer->data(), second->buffer->data());
  backend.reset();
  EXPECT_EQ(centre(*first), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(centre(*second), (std::array<int, 4>{0, 255, 0, 255}));
}

}  // namespace
}  // namespace tovra_test
