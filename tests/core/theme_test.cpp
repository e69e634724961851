// The theme: the palette over a table of accents in light and dark, both motion tables,
// and Design::of reading the Appearance entity.
#include <gtest/gtest.h>

#include <cmath>

#include "support/null_platform.h"
#include "tovra/theme/design.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra::theme {
namespace {

using tovra_core::platform::Rgb;
using tovra_core::runtime::milliseconds;

// Turns 8-bit channels into fractions, for example 255 into 1.0 and 51 into 0.2.
Rgb rgb8(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

// A component that lands exactly on the half step k + 0.5 when scaled by 255.
double half_step(int k) {
  // `target / 255` times 255 need not give `target` exactly, so `x` is nudged one representable
  // double at a time until the product equals k + 0.5.
  const double target = k + 0.5;
  double x = target / 255;
  while (x * 255 < target) x = std::nextafter(x, 1.0);
  while (x * 255 > target) x = std::nextafter(x, 0.0);
  EXPECT_EQ(x * 255, target);
  return x;
}

// With no accent, fixed colours are used, differing between light and dark. Out-of-range channels
// clamp: -0.5 becomes 0, 1.7 becomes 255, and 0.5 scales to 127.5 and rounds to 128. A NaN channel
// becomes 0, and 0.2 and 0.4 give 51 and 102.
TEST(ThemeTest, AccentIsQuantisedClampedOrTheSystemBlue) {
  const struct {
    const char* name;
    std::optional<Rgb> accent;
    Rgb light;
    Rgb dark;
  } cases[] = {
      {"absent", std::nullopt, rgb8(0, 122, 255), rgb8(10, 132, 255)},
      {"graphite", rgb8(140, 140, 140), rgb8(140, 140, 140), rgb8(140, 140, 140)},
      {"out of range", Rgb{-0.5, 1.7, 0.5}, rgb8(0, 255, 128), rgb8(0, 255, 128)},
      // Halves go away from zero, also where rounding to even would go down.
      {"halves", Rgb{half_step(0), half_step(126), half_step(254)}, rgb8(1, 127, 255), rgb8(1, 127, 255)},
      {"just under a half", Rgb{0.49 / 255, 1.49 / 255, 100.2 / 255}, rgb8(0, 1, 100), rgb8(0, 1, 100)},
      {"not a number", Rgb{std::nan(""), 0.2, 0.4}, rgb8(0, 51, 102), rgb8(0, 51, 102)},
  };
  for (const auto& c : cases) {
    // Every case runs in both brightnesses; given accents expect the same colour in each.
    for (const auto& [brightness, expected] : {std::pair{Brightness::Light, c.light}, std::pair{Brightness::Dark, c.dark}}) {
      const auto p = Palette::of(brightness, c.accent);
      const auto light = brightness == Brightness::Light;
      const char* which = light ? " light" : " dark";
      EXPECT_EQ(p.accent, (Argb{1, expected.red, expected.green, expected.blue})) << c.name << which;
      // Focused and hovered-focused fills keep the accent colour with fixed alphas: 41 and 66 of
      // 255 in light, 61 and 87 in dark.
      EXPECT_EQ(p.focused, (Argb{(light ? 41 : 61) / 255.0, expected.red, expected.green, expected.blue})) << c.name << which;
      EXPECT_EQ(p.focused_hover, (Argb{(light ? 66 : 87) / 255.0, expected.red, expected.green, expected.blue}))
          << c.name << which;
    }
  }
}

TEST(ThemeTest, FixedColoursOfLightAndDark) {
  const auto light = Palette::of(Brightness::Light, std::nullopt);
  // `Argb::of` takes alpha first, then red, green and blue, as 0–255 integers.
  EXPECT_EQ(light.label, Argb::of(217, 0, 0, 0));
  EXPECT_EQ(light.secondary_label, Argb::of(128, 0, 0, 0));
  EXPECT_EQ(light.on_accent, Argb::of(255, 255, 255, 255));
  EXPECT_EQ(light.hover, Argb::of(14, 0, 0, 0));
  EXPECT_EQ(light.pressed, Argb::of(26, 0, 0, 0));
  EXPECT_EQ(light.badge, Argb::of(255, 255, 59, 48));
  const auto dark = Palette::of(Brightness::Dark, std::nullopt);
  EXPECT_EQ(dark.label, Argb::of(217, 255, 255, 255));
  EXPECT_EQ(dark.secondary_label, Argb::of(140, 255, 255, 255));
  EXPECT_EQ(dark.on_accent, Argb::of(255, 255, 255, 255));
  EXPECT_EQ(dark.hover, Argb::of(22, 255, 255, 255));
  EXPECT_EQ(dark.pressed, Argb::of(36, 255, 255, 255));
  EXPECT_EQ(dark.badge, Argb::of(255, 255, 69, 58));
}

TEST(ThemeTest, BothMotionTables) {
  const auto normal = Motion::of(false);
  // The fields are compared positionally, so this list must follow Motion's field order.
  EXPECT_EQ(normal, (Motion{milliseconds(100), milliseconds(100), milliseconds(80), milliseconds(140), milliseconds(50),
                            milliseconds(180), milliseconds(220), milliseconds(180), false, milliseconds(140),
                            milliseconds(80), milliseconds(120), Curve::EaseInOut}));
  // Reduced: no slide and no glide, every fade and highlight an even 120 ms.
  const auto reduced = Motion::of(true);
  const auto even = milliseconds(120), none = milliseconds(0);
  // Reduced motion also turns on the boolean field and uses the linear curve.
  EXPECT_EQ(reduced, (Motion{none, none, even, even, even, even, even, even, true, none, none, even, Curve::Linear}));
}

TEST(ThemeTest, TextUsesTheSystemFamilyWithTheGivenWeightColourAndSize) {
  const auto palette = Palette::of(Brightness::Dark, std::nullopt);
  // The family is fixed; weight, colour and size come straight from the arguments.
  const auto style = palette.text(600, palette.label, 15);
  EXPECT_EQ(style, (TextStyle{"CupertinoSystemText", 600, Argb::of(217, 255, 255, 255), 15}));
}

// A platform that reports a fixed accent and reduced motion, so both reach the design through the
// Appearance entity.
class FixedAppearance : public tovra_test::NullPlatform {
 public:
  std::optional<Rgb> accent_color() override { return rgb8(255, 149, 0); }
  bool reduces_motion() override { return true; }
};

TEST(ThemeTest, DesignOfReadsTheAppearanceEntity) {
  FixedAppearance platform;
  tovra_core::runtime::VirtualLoop loop;
  tovra_core::runtime::App app{loop};
  const auto appearance = tovra_core::appearance::Appearance::start(app, platform);
  // `Design::of` reads the entity, so the palette takes the platform's accent and the motion is
  // the reduced table.
  const auto design = Design::of(app, Brightness::Dark, appearance);
  EXPECT_EQ(design.palette, Palette::of(Brightness::Dark, rgb8(255, 149, 0)));
  EXPECT_EQ(design.palette.accent, Argb::of(255, 255, 149, 0));
  EXPECT_EQ(design.motion, Motion::of(true));
}

}  // namespace
}  // namespace tovra::theme
