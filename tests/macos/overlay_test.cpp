// Operations on the program's own windows, and the backdrop put behind them.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/backdrop/backdrop.h"
#include "tovra_macos/overlay/overlay.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Frame;
using tovra_core::platform::Side;
using tovra_core::runtime::milliseconds;

// Tests overlay operations on the program's own windows and the backdrop views installed behind
// their content. The fixture adds one own window, 250 by 800. Each overlay call returns whether it
// acted. The sim's OwnWindow and view records expose the resulting visibility, alpha, level, mouse
// handling, animations and view tree.
class OverlayTest : public tovra_test::MacSim {
 protected:
  system::NativeView view = sim.add_own_window({0, 0, 250, 800});
  // Looks the record up in the sim on every call, so it reflects the latest state.
  const sim::OwnWindow& window() { return *sim.own_window(view); }
};

TEST_F(OverlayTest, FadeInStartsFromTransparentEvenWhenAlreadyShown) {
  ASSERT_TRUE(overlay::order_front(view));
  // The window is already shown, yet the animation below still starts from alpha 0.
  ASSERT_TRUE(overlay::fade_in(view, milliseconds(160)));
  EXPECT_TRUE(window().visible);
  ASSERT_EQ(window().animations.size(), 1u);
  EXPECT_EQ(window().animations[0].from, 0.0);
  EXPECT_EQ(window().animations[0].to, 1.0);
  EXPECT_EQ(window().animations[0].duration, milliseconds(160));
  // The stored alpha is the animation's end value.
  EXPECT_EQ(window().alpha, 1.0);
}

TEST_F(OverlayTest, OrderFrontAfterATransparentAlphaShowsTheWindowOpaque) {
  ASSERT_TRUE(overlay::set_alpha(view, 0));
  EXPECT_EQ(window().alpha, 0.0);
  ASSERT_TRUE(overlay::order_front(view));
  // `order_front` resets alpha to 1, so a window left transparent does not come back invisible.
  EXPECT_EQ(window().alpha, 1.0);
  EXPECT_TRUE(window().visible);
}

TEST_F(OverlayTest, PointerPassThroughLastsAcrossHidingAndShowing) {
  ASSERT_TRUE(overlay::pass_pointer_through(view));
  ASSERT_TRUE(overlay::order_out(view));
  EXPECT_FALSE(window().visible);
  ASSERT_TRUE(overlay::order_front(view));
  // Ignoring the mouse survives `order_out` followed by `order_front`.
  EXPECT_TRUE(window().ignores_mouse);
}

TEST_F(OverlayTest, RaisingPutsTheWindowAtThePopUpMenuLevel) {
  ASSERT_TRUE(overlay::raise_to_pop_up_level(view));
  EXPECT_EQ(window().level, 101);
}

TEST_F(OverlayTest, EveryOperationOnAClosedOrForeignWindowChangesNothing) {
  sim.close_own_window(view);
  // Same view pointer but the wrong kind, so operations must check the kind and not only the
  // pointer.
  system::NativeView foreign{system::NativeView::Kind::Other, view.view};
  // A closed own window, a foreign handle and a default-constructed handle must all give false.
  for (auto handle : {view, foreign, system::NativeView{}}) {
    EXPECT_FALSE(overlay::order_front(handle));
    EXPECT_FALSE(overlay::pass_pointer_through(handle));
    EXPECT_FALSE(overlay::raise_to_pop_up_level(handle));
    EXPECT_FALSE(overlay::fade_in(handle, milliseconds(100)));
    EXPECT_FALSE(overlay::order_out(handle));
    EXPECT_FALSE(overlay::set_alpha(handle, 0.5));
    EXPECT_FALSE(backdrop::install_rounded_backdrop(handle, 10));
  }
  EXPECT_FALSE(window().visible);
  EXPECT_FALSE(window().ignores_mouse);
  EXPECT_EQ(window().level, 0);
  // The record keeps its initial values, since no operation was applied.
  EXPECT_EQ(window().alpha, 1.0);
}

TEST_F(OverlayTest, TheBackdropExtendsBeyondThePanelsScreenEdge) {
  struct Case {
    Side side;
    Frame expected;
  } cases[] = {{Side::Left, {-8, 0, 258, 800}}, {Side::Right, {0, 0, 258, 800}}};
  for (const auto& c : cases) {
    auto panel = sim.add_own_window({0, 0, 250, 800});
    ASSERT_TRUE(backdrop::install_backdrop(panel, c.side, 8));
    auto content = sim.view(panel.view);
    // The backdrop goes into the content view's superview, not into the content view.
    auto frame_view = sim.view(*content->superview);
    ASSERT_EQ(frame_view->subviews.size(), 2u);
    // Below the content view, sized with the window.
    EXPECT_EQ(frame_view->subviews[1], panel.view);
    // As the first subview it sits below the content view in drawing order.
    auto backdrop = sim.view(frame_view->subviews[0]);
    EXPECT_EQ(backdrop->class_name, "NSVisualEffectView");
    EXPECT_EQ(backdrop->frame, c.expected);
    EXPECT_EQ(backdrop->properties.at("setMaterial:"), 7);
    EXPECT_EQ(backdrop->properties.at("setBlendingMode:"), 0);
    EXPECT_EQ(backdrop->properties.at("setState:"), 1);
    EXPECT_EQ(backdrop->properties.at("layer.setCornerRadius:"), 8);
    EXPECT_EQ(backdrop->properties.at("layer.setMasksToBounds:"), 1);
    EXPECT_EQ(backdrop->properties.at("setAutoresizingMask:"), 18);
  }
}

TEST_F(OverlayTest, APreviewsBackdropMatchesItsFrameWithGlassWhereItExists) {
  // With glass available the glass effect view class is used. It covers the full 400 by 300
  // bounds, and its radius is set on the view itself rather than through the layer.
  sim.set_glass_available(true);
  auto preview = sim.add_own_window({300, 200, 400, 300});
  ASSERT_TRUE(backdrop::install_rounded_backdrop(preview, 10));
  auto frame_view = sim.view(*sim.view(preview.view)->superview);
  auto backdrop = sim.view(frame_view->subviews[0]);
  EXPECT_EQ(backdrop->class_name, "NSGlassEffectView");
  EXPECT_EQ(backdrop->frame, (Frame{0, 0, 400, 300}));
  EXPECT_EQ(backdrop->properties.at("setStyle:"), 0);
  EXPECT_EQ(backdrop->properties.at("setCornerRadius:"), 10);
}

}  // namespace
}  // namespace tovra_macos
