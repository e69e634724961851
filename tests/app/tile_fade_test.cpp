// A tile's animated property: it runs from the value on screen along its curve, a new
// target mid-way starts where it is (no jump), and it ends exactly on the target. The
// animation is driven by setting its time, not by waiting.
#include <QWidget>
#include <chrono>

#include "tovra/motion/glide.h"
#include "tovra/panel/tile_widget.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra::panel::Fade;
using tovra::rows::Curve;

TEST(TileFade, RunsAlongItsCurveRetargetsFromTheValueOnScreenAndEndsOnTheTarget) {
  qt_application(XSession::shared());
  QWidget tile;
  const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
  const QColor fill = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f);
  auto* fade = new Fade(clear, &tile);

  fade->animate(fill, std::chrono::milliseconds(100), tovra::motion::easing(Curve::EaseOutCubic));
  ASSERT_TRUE(fade->running());
  fade->setCurrentTime(50);
  const QColor half = fade->value().value<QColor>();
  // Ease-out cubic at half the time: 1 - 0.5³ of the way.
  EXPECT_NEAR(half.alphaF(), 0.875, 1e-3);
  EXPECT_NEAR(half.blueF(), 0.6 * 0.875, 1e-3);

  fade->animate(clear, std::chrono::milliseconds(100), tovra::motion::easing(Curve::Linear));
  EXPECT_EQ(fade->value().value<QColor>(), half);
  fade->setCurrentTime(100);
  EXPECT_FALSE(fade->running());
  EXPECT_EQ(fade->value().value<QColor>(), clear);

  // At rest on the target, the same target starts nothing.
  fade->animate(clear, std::chrono::milliseconds(100), tovra::motion::easing(Curve::Linear));
  EXPECT_FALSE(fade->running());
}

}  // namespace
}  // namespace tovra_test
