// The overlay operations and the backdrop on real Qt windows of the tests' X display.
#include "tovra/overlay/overlay.h"

#include <QPropertyAnimation>
#include <QWindow>

#include "tovra/backdrop/backdrop.h"
#include "tovra/host/host_window.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra::windows::HostWindow;
using tovra_core::runtime::milliseconds;

// Each test gets one HostWindow on the shared X session, placed at 100,100 and 200 by 100.
// TearDown destroys it.
class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the X display no test here can run; an assert in SetUp stops the test before any
    // window is made.
    ASSERT_TRUE(x.ok());
    qt_application(x);
    window = std::make_unique<HostWindow>("Tovra Overlay", tovra::windows::WindowAttributes{
                                                               false, false, false, true, false, false, true, true});
    window->setGeometry(100, 100, 200, 100);
  }
  void TearDown() override { window.reset(); }

  // One X session is shared by every test in the process.
  XSession& x = XSession::shared();
  std::unique_ptr<HostWindow> window;
};

// order_front shows the window and sets its opacity back to 1 even after alpha 0; order_out hides
// it.
TEST_F(Overlay, OrderFrontShowsOpaqueAfterAlphaZeroAndOrderOutHides) {
  EXPECT_TRUE(tovra::overlay::order_front(window.get()));
  ASSERT_TRUE(qt_wait([&] { return window->isVisible(); }));
  // Setting alpha to 0 first is what gives the opacity check after the second order_front its
  // meaning.
  EXPECT_TRUE(tovra::overlay::set_alpha(window.get(), 0));
  EXPECT_TRUE(tovra::overlay::order_front(window.get()));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowOpacity(), 1.0);
  EXPECT_TRUE(tovra::overlay::order_out(window.get()));
  EXPECT_FALSE(window->isVisible());
}

// fade_in on an already visible window restarts from opacity near 0. It attaches a
// QPropertyAnimation child that runs to 1.0 over the given duration.
TEST_F(Overlay, FadeInStartsAgainFromZeroOnAVisibleWindow) {
  tovra::overlay::order_front(window.get());
  EXPECT_TRUE(tovra::overlay::fade_in(window.get(), milliseconds(200)));
  EXPECT_TRUE(window->isVisible());
  EXPECT_LT(window->windowOpacity(), 0.05);
  // The animation is found as a child of the window, so Qt deletes it along with the window.
  auto* fade = window->findChild<QPropertyAnimation*>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->duration(), 200);
  EXPECT_EQ(fade->endValue().toDouble(), 1.0);
  // A zero duration shows it fully at once.
  EXPECT_TRUE(tovra::overlay::fade_in(window.get(), milliseconds(0)));
  EXPECT_EQ(window->windowOpacity(), 1.0);
}

// Input transparency is set once and must still be on the window handle after an order_front,
// order_out, order_front cycle.
TEST_F(Overlay, PointerPassesThroughForTheWindowsLife) {
  EXPECT_TRUE(tovra::overlay::pass_pointer_through(window.get()));
  tovra::overlay::order_front(window.get());
  tovra::overlay::order_out(window.get());
  tovra::overlay::order_front(window.get());
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
}

// Raising shows on X as _NET_WM_STATE_ABOVE on the native window, which arrives later, hence the
// bounded wait_until.
TEST_F(Overlay, RaisingKeepsTheWindowAbove) {
  tovra::overlay::order_front(window.get());
  EXPECT_TRUE(tovra::overlay::raise_to_pop_up_level(window.get()));
  const auto id = static_cast<xcb_window_t>(window->winId());
  EXPECT_TRUE(x.wait_until([&] { return x.has_state(id, "_NET_WM_STATE_ABOVE"); }));
}

// A null pointer, or a window after close_now, makes each operation return false, and the closed
// window stays hidden.
TEST_F(Overlay, AClosedOrMissingWindowIsRefused) {
  EXPECT_FALSE(tovra::overlay::order_front(nullptr));
  window->close_now();
  EXPECT_FALSE(tovra::overlay::order_front(window.get()));
  EXPECT_FALSE(tovra::overlay::set_alpha(window.get(), 0.5));
  EXPECT_FALSE(tovra::overlay::fade_in(window.get(), milliseconds(10)));
  EXPECT_FALSE(tovra::backdrop::install_rounded_backdrop(window.get(), 10));
  EXPECT_FALSE(window->isVisible());
  // close_now deletes the window later; this test owns it and deletes it now.
}

// surface_rect for a 28 by 400 strip with 8 as the last argument. Left starts at -8 and is 28 + 8
// = 36 wide; Right starts at 0 and is also 36 wide. Rounded matches the 400 by 300 window exactly.
TEST(Backdrop, ReachesPastTheScreenEdgeOrMatchesTheWindow) {
  using tovra::backdrop::Edge;
  using tovra::backdrop::surface_rect;
  EXPECT_EQ(surface_rect({28, 400}, Edge::Left, 8), QRectF(-8, 0, 36, 400));
  EXPECT_EQ(surface_rect({28, 400}, Edge::Right, 8), QRectF(0, 0, 36, 400));
  EXPECT_EQ(surface_rect({400, 300}, Edge::Rounded, 10), QRectF(0, 0, 400, 300));
}

}  // namespace
}  // namespace tovra_test
