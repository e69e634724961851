// A "99+" counter as the panel paints it: whole inside the icon slot, which is all a
// closed panel shows, and in the open panel too.
#include <QImage>

#include "fake_desktop.h"
#include "tovra/panel/edge_panel.h"
#include "tovra/rows/look.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra::panel::PanelGeometry;
using tovra_core::runtime::App;
using tovra_core::runtime::VirtualLoop;

// Pixels of the image within a few steps of the colour on every channel.
std::vector<QPoint> pixels_near(const QImage& image, QColor colour) {
  std::vector<QPoint> out;
  for (int py = 0; py < image.height(); ++py) {
    for (int px = 0; px < image.width(); ++px) {
      const QColor c = image.pixelColor(px, py);
      if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8 &&
          std::abs(c.blue() - colour.blue()) <= 8 && c.alpha() > 200) {
        out.push_back({px, py});
      }
    }
  }
  return out;
}

TEST(BadgePaint, A99PlusCounterIsDrawnWholeInsideTheIconSlot) {
  qt_application(XSession::shared());
  FakeDesktop platform;  // Mail carries the badge text "100"
  VirtualLoop loop;
  App app{loop};
  tovra::Model model = start_model(app, platform);
  loop.advance(tovra_core::desktop::badges_period);
  const auto design = tovra::theme::Design::from(tovra::theme::Brightness::Light, std::nullopt, false);
  const QColor fill(255, 59, 48);  // the light palette's badge colour
  for (const auto side : {Side::Right, Side::Left}) {
    auto items = tovra::panel::panel_items(model, 1, design, side);
    ASSERT_GE(items.size(), 2u);
    ASSERT_EQ(items[1].build(tovra::rows::VisualState::Rest).icon.badge->text, "99+");
    const auto slot = tovra::rows::icon_slot_box(side);
    for (const double visible : {28.0, 250.0}) {
      SCOPED_TRACE(std::to_string(int(side)) + " " + std::to_string(visible));
      PanelGeometry geometry{visible, side};
      tovra::panel::TileWidget tile(&geometry, nullptr);
      tile.set_item(items[1]);
      tile.resize(static_cast<int>(tovra::rows::tile_width), static_cast<int>(tovra::rows::tile_height));
      const QImage image = tile.grab().toImage().convertToFormat(QImage::Format_ARGB32);
      const auto badge = pixels_near(image, fill);
      // The capsule (14 high, nearly as wide as the slot) is there...
      EXPECT_GT(badge.size(), 200u);
      // ...and every pixel of it lies in the slot.
      for (const auto& p : badge) {
        ASSERT_GE(p.x(), slot.x) << p.x();
        ASSERT_LT(p.x(), slot.x + slot.width) << p.x();
        ASSERT_GE(p.y(), 0);
      }
    }
  }
}

TEST(BadgePaint, ACounterFitsTheSlotAndOverhangsTheIconWhenItCan) {
  using tovra::rows::badge_box;
  using tovra::rows::counter_width;
  using tovra::rows::icon_box;
  EXPECT_EQ(counter_width(3), 14);    // never narrower than high
  EXPECT_EQ(counter_width(12), 20);   // text and padding
  EXPECT_EQ(counter_width(40), 28);   // never wider than the slot
  // Narrow: one point beyond the icon's outer edge, as always.
  EXPECT_EQ(badge_box(Side::Right, 14, 14).x + 14, icon_box(Side::Right).x + 24 + 1);
  EXPECT_EQ(badge_box(Side::Left, 14, 14).x, icon_box(Side::Left).x - 1);
  // As wide as the slot: the slot, on either side.
  EXPECT_EQ(badge_box(Side::Right, 28, 14).x, 250 - 28);
  EXPECT_EQ(badge_box(Side::Left, 28, 14).x, 0);
}

}  // namespace
}  // namespace tovra_test
