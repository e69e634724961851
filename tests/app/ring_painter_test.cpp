// The ring as painted: its geometry and the colours it leaves in an image, at full size
// and scaled down.
#include "tovra/ring/ring_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

namespace tovra_test {
namespace {

using tovra::ring::RingPainter;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

constexpr tovra::theme::Argb accent = tovra::theme::Argb::of(255, 0, 120, 215);
constexpr tovra::theme::Argb on_accent = tovra::theme::Argb::of(255, 0, 0, 0);

RingPainter painter_with(std::optional<Direction> selected) {
  RingPainter p;
  p.ring_zones = {Zone::Fill, Zone::TopRight, Zone::RightHalf, std::nullopt,
                  Zone::Centred, Zone::BottomLeft, Zone::LeftHalf, Zone::TopLeft};
  p.accent = accent;
  p.on_accent = on_accent;
  p.selected = selected;
  return p;
}

QImage paint(const RingPainter& p, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  p.paint(painter, QRectF(0, 0, side, side));
  return image;
}

double radius(const QPointF& p) { return std::hypot(p.x(), p.y()); }

TEST(RingPainter, SectorOutlineRunsOutAlongTheOuterArcAndBackAlongTheInner) {
  const QPolygonF outline = tovra::ring::sector_outline(Direction::Right);
  ASSERT_EQ(outline.size(), 27);
  EXPECT_NEAR(radius(outline[0]), 18, 1e-4);
  for (int k = 1; k <= 13; ++k) EXPECT_NEAR(radius(outline[k]), 96, 1e-3) << k;
  for (int k = 14; k <= 26; ++k) EXPECT_NEAR(radius(outline[k]), 18, 1e-4) << k;
  // Right spans 22.5° either side of the x axis, in steps of 3.75°.
  EXPECT_NEAR(std::atan2(outline[1].y(), outline[1].x()), -M_PI / 8, 1e-5);
  EXPECT_NEAR(std::atan2(outline[13].y(), outline[13].x()), M_PI / 8, 1e-5);
  EXPECT_NEAR(std::atan2(outline[26].y(), outline[26].x()), -M_PI / 8, 1e-5);
  // Up is centred on the negative y axis.
  const QPolygonF up = tovra::ring::sector_outline(Direction::Up);
  EXPECT_NEAR(up[7].x(), 0, 1e-3);
  EXPECT_NEAR(up[7].y(), -96, 1e-3);
}

TEST(RingPainter, IconsSitOnTheirDirectionAndMarksScaleTheZone) {
  EXPECT_NEAR(tovra::ring::icon_origin(Direction::Up).x(), -10, 1e-4);
  EXPECT_NEAR(tovra::ring::icon_origin(Direction::Up).y(), -71, 1e-4);
  EXPECT_NEAR(tovra::ring::icon_origin(Direction::Right).x(), 54, 1e-4);
  EXPECT_NEAR(tovra::ring::icon_origin(Direction::Right).y(), -7, 1e-4);
  // The centred mark is 70 % of the inner area, centred in it.
  const QRectF centred = tovra::ring::zone_mark(Zone::Centred);
  EXPECT_NEAR(centred.width(), 9.8, 1e-5);
  EXPECT_NEAR(centred.center().x(), 7, 1e-5);
  EXPECT_NEAR(centred.center().y(), 4, 1e-5);
  EXPECT_EQ(tovra::ring::zone_mark(Zone::BottomRight), QRectF(7, 4, 7, 4));
}

struct Pixel {
  const char* what;
  int x, y;
  QColor expected;
};

TEST(RingPainter, PaintsDiscSelectedSectorIconsAndDot) {
  const QImage image = paint(painter_with(Direction::Right), 220);
  const QColor disc = QColor::fromRgb(28, 28, 30);
  const Pixel cases[] = {
      {"outside the disc", 2, 2, QColor(0, 0, 0, 0)},
      {"selected sector", 150, 110, QColor(0, 120, 215)},
      {"unselected sector", 110, 70, disc},
      {"empty direction's sector", 110 + 28, 110 + 28, disc},
      {"selected icon's mark in on-accent", 110 + 64, 110, QColor(0, 0, 0)},
  };
  for (const auto& c : cases) {
    const QColor got = image.pixelColor(c.x, c.y);
    EXPECT_NEAR(got.red(), c.expected.red(), 3) << c.what;
    EXPECT_NEAR(got.green(), c.expected.green(), 3) << c.what;
    EXPECT_NEAR(got.blue(), c.expected.blue(), 3) << c.what;
    if (c.expected.alpha() == 0) {
      EXPECT_EQ(got.alpha(), 0) << c.what;
    }
  }
  // The unselected Up icon's Fill mark is near-white; the dot is white over the disc.
  EXPECT_GT(image.pixelColor(110, 110 - 64).red(), 200);
  EXPECT_GT(image.pixelColor(110, 110).red(), 120);
  EXPECT_LT(image.pixelColor(110, 110).red(), 160);
  // With no selection the right sector is plain disc.
  EXPECT_NEAR(paint(painter_with(std::nullopt), 220).pixelColor(150, 110).blue(), 30, 3);
}

TEST(RingPainter, ScalesIntoASmallerBox) {
  const QImage image = paint(painter_with(Direction::Right), 88);  // 0.4 of 220
  EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
  EXPECT_NEAR(image.pixelColor(44 + 16, 44).blue(), 215, 6);  // radius 40 scaled
  EXPECT_EQ(image.pixelColor(44, 1).alpha(), 0);              // beyond the scaled rim
}

}  // namespace
}  // namespace tovra_test
