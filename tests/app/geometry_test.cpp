#include "tovra/panel/geometry.h"

#include <gtest/gtest.h>

#include "tovra/rows/badge.h"
#include "tovra/rows/look.h"

namespace {

using namespace tovra::panel;
using tovra::rows::Badge;
using tovra::rows::badge_of;

TEST(PanelRect, HeightIsClampedAndCentred) {
  struct Case {
    Frame visible;
    Side side;
    double width;
    double content;
    Frame expected;
  };
  const Case cases[] = {
      // 300 high: 284 high, 8 below the top.
      {{0, 0, 1280, 300}, Side::Right, 28, 400, {1252, 8, 28, 284}},
      // 1200 high: the content's 400, centred.
      {{0, 25, 1920, 1200}, Side::Right, 28, 400, {1892, 425, 28, 400}},
      // Empty content: one point high.
      {{0, 0, 1280, 800}, Side::Left, 250, 0, {0, 399.5, 250, 1}},
      // A screen lower than 17 points still gets one point.
      {{100, 0, 800, 10}, Side::Left, 1, 400, {100, 4.5, 1, 1}},
      // A second screen to the right, open on the right edge.
      {{1280, 0, 1024, 768}, Side::Right, 250, 168, {2054, 300, 250, 168}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel_rect(c.visible, c.side, c.width, c.content), c.expected)
        << c.visible.x << "," << c.visible.y << " " << c.visible.width << "x" << c.visible.height;
  }
}

TEST(PanelRect, InitialWindowIsTheClosedStripForFourHundredPoints) {
  EXPECT_EQ(initial_panel_rect({0, 0, 1280, 800}, Side::Right), (Frame{1252, 200, 28, 400}));
  EXPECT_EQ(initial_panel_rect({0, 0, 1280, 300}, Side::Left), (Frame{0, 8, 28, 284}));
}

TEST(PanelPointer, OpenRectangleWidenedByOnePoint) {
  const Frame visible{0, 0, 1280, 800};  // panel of 100: y 350..450, open x 1030..1280
  struct Case {
    Point p;
    bool inside;
  };
  const Case cases[] = {{{1029, 400}, true},  {{1028.9, 400}, false}, {{1281, 400}, true},
                        {{1281.5, 400}, false}, {{1100, 349}, true},  {{1100, 348.5}, false},
                        {{1100, 451}, true},  {{1100, 451.5}, false}};
  for (const auto& c : cases) EXPECT_EQ(inside_open_panel(c.p, visible, Side::Right, 100), c.inside) << c.p.x << "," << c.p.y;
}

TEST(PanelPointer, EdgeOfATuckedPanel) {
  const Frame visible{0, 0, 1280, 800};  // panel of 100: y 350..450
  struct Case {
    Side side;
    Point p;
    bool at;
  };
  const Case cases[] = {
      {Side::Left, {1, 400}, true},      {Side::Left, {1.5, 400}, false},   {Side::Left, {0, 349}, true},
      {Side::Left, {0, 348}, false},     {Side::Left, {0, 451}, true},      {Side::Left, {0, 452}, false},
      {Side::Right, {1279, 400}, true},  {Side::Right, {1278, 400}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(at_edge(c.p, visible, c.side, 100), c.at) << c.p.x << "," << c.p.y;
}

TEST(PanelLayout, IconSideFollowsSideAndReveal) {
  using tovra_core::settings::PanelReveal;
  EXPECT_EQ(icon_side({Side::Left, PanelReveal::Unfold}), Side::Left);
  EXPECT_EQ(icon_side({Side::Right, PanelReveal::Slide}), Side::Left);
  EXPECT_EQ(icon_side({Side::Left, PanelReveal::Slide}), Side::Right);
  EXPECT_EQ(icon_side({Side::Right, PanelReveal::Unfold}), Side::Right);
}

TEST(Pill, CoversTheIconSlotClosedAndTheRowOpen) {
  using tovra::rows::pill_insets;
  // Closed, icon on the right: only the slot (x 224..248 of the 250-point tile).
  const auto closed = pill_insets(PanelGeometry{28, Side::Right});
  EXPECT_EQ(closed.left, 224);
  EXPECT_EQ(closed.right, 2);
  // Open: the row less 2 points all round.
  const auto open = pill_insets(PanelGeometry{250, Side::Left});
  EXPECT_EQ(open.left, 2);
  EXPECT_EQ(open.right, 2);
  // Icon on the left while half open: the far side follows the width.
  EXPECT_EQ(pill_insets(PanelGeometry{100, Side::Left}).right, 152);
  // Without a geometry: open, icon on the right.
  EXPECT_EQ(pill_insets(std::nullopt), open);
}

TEST(Badge, WholeNumbersCountOthersDot) {
  struct Case {
    std::string text;
    std::optional<std::string> counter;  // none: a dot
  };
  const Case cases[] = {
      {"3", "3"},       {" 12 ", "12"},     {"+7", "7"},       {"99", "99"},
      {"100", "99+"},   {"12345", "99+"},   {"18446744073709551615", "99+"},
      {"18446744073709551616", std::nullopt},  // overflows 64 bits
      {"\u2022", std::nullopt},  {"-1", std::nullopt}, {"+", std::nullopt},
      {"", std::nullopt},        {"  ", std::nullopt}, {"1a", std::nullopt},
      {"++1", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto badge = badge_of(c.text);
    ASSERT_TRUE(badge) << c.text;
    if (c.counter) {
      EXPECT_EQ(*badge, (Badge{Badge::Kind::Counter, *c.counter})) << c.text;
    } else {
      EXPECT_EQ(badge->kind, Badge::Kind::Dot) << c.text;
    }
  }
  EXPECT_FALSE(badge_of(std::nullopt));
}

TEST(Badge, OverhangsTheIconsOuterEdgeByOnePoint) {
  using tovra::rows::badge_box;
  using tovra::rows::icon_box;
  const auto right = badge_box(Side::Right, 20, 14);
  EXPECT_EQ(right.x + right.width, icon_box(Side::Right).x + 24 + 1);
  EXPECT_EQ(right.y, icon_box(Side::Right).y - 2);
  const auto left = badge_box(Side::Left, 8, 8);
  EXPECT_EQ(left.x, icon_box(Side::Left).x - 1);
}

}  // namespace
