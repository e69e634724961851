// The ring and target overlays following a ring hold on a model of our own: the Grab
// fed with modifiers and pointer moves in virtual time, the overlay windows real Qt
// windows on the tests' X display.
#include "tovra/motion/glide.h"
#include "tovra/ring/ring_content.h"
#include "tovra/windows/overlays.h"
#include "fake_desktop.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra::windows::Overlays;
using tovra_core::grab::Grab;
using tovra_core::runtime::App;
using tovra_core::runtime::VirtualLoop;
using tovra_core::settings::Settings;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

// The fake desktop with a pointer and the window "Notes" under it.
class PointerDesktop : public FakeDesktop {
 public:
  Point pointer{400, 300};
  std::optional<Point> pointer_location() override { return pointer; }
  std::optional<std::uint32_t> window_at(Point) override { return 1001; }
};

class RingOverlays : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    qt_application(x);
    model = start_model(app, platform);
    app.update(model.settings, [](Settings& s, auto&) {
      s.ring_zones[index(Direction::Up)] = Zone::Fill;
      s.ring_zones[index(Direction::Right)] = Zone::RightHalf;
      s.ring_zones[index(Direction::DownRight)] = std::nullopt;
    });
    model.grab = Grab::start(app, platform, model.desktop, model.settings);
    loop.run_until_idle();
    overlays = std::make_unique<Overlays>(model);
    for (int turn = 0; turn < 3; ++turn) {
      loop.run_until_idle();
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(state().ring_window && state().target_window);
  }
  void TearDown() override {
    overlays.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static std::size_t index(Direction d) { return tovra_core::zone::direction::index(d); }
  // An input as the observers deliver it: posted, then the checkpoint's notifications.
  void input(tovra_core::platform::Input in) {
    if (auto* p = std::get_if<Point>(&in)) platform.pointer = *p;
    app.post([this, in] { app.update(model.grab, [&](Grab& g, Grab::Cx& cx) { g.input(in, cx); }); });
    loop.run_until_idle();
  }
  const tovra::windows::OverlayState& state() { return overlays->state(); }
  std::optional<Direction> selected() {
    return app.read(model.grab, [](const Grab& g) {
      const auto painter = tovra::ring::ring_painter_of(g, {}, {});
      return painter ? painter->selected : std::nullopt;
    });
  }

  XSession& x = XSession::shared();
  PointerDesktop platform;
  VirtualLoop loop;
  App app{loop};
  tovra::Model model;
  std::unique_ptr<Overlays> overlays;
};

TEST_F(RingOverlays, TheTargetGlidesBetweenZonesAndHidesNearTheStartWhileTheRingStays) {
  const Modifiers ring{.control = true, .command = true};
  // The zones end at the panel's 28-point strip on the right edge.
  const QRect right_half(626, 25, 626, 775), fill(0, 25, 1252, 775);
  struct Step {
    const char* what;
    tovra_core::platform::Input input;
    bool ring, target;
    std::optional<QRect> target_rect;  // where the target is, or is gliding to
    bool gliding;
    std::optional<Direction> selected;
  };
  const std::vector<Step> steps{
      {"the chord shows the ring only", ring, true, false, std::nullopt, false, std::nullopt},
      {"40 points right: the target is placed at once", Point{440, 300}, true, true, right_half, false, Direction::Right},
      {"further right: the same rectangle, nothing moves", Point{470, 305}, true, true, right_half, false,
       Direction::Right},
      {"up: the target glides to the whole frame", Point{400, 240}, true, true, fill, true, Direction::Up},
      {"down-right holds no zone: never selected, no target", Point{440, 340}, true, false, std::nullopt, false,
       std::nullopt},
      {"up again: placed at once", Point{400, 240}, true, true, fill, false, Direction::Up},
      {"back within 24 points: the target hides, the ring stays", Point{410, 290}, true, false, std::nullopt, false,
       std::nullopt},
      {"released: both go", Modifiers{}, false, false, std::nullopt, false, std::nullopt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    input(step.input);
    EXPECT_EQ(state().ring_shown, step.ring);
    EXPECT_EQ(state().ring_window->isVisible(), step.ring);
    EXPECT_EQ(state().target_shown, step.target);
    EXPECT_EQ(state().target_window->isVisible(), step.target);
    EXPECT_EQ(selected(), step.selected);
    auto* glide = tovra::motion::glide_of(state().target_window);
    EXPECT_EQ(glide != nullptr, step.gliding);
    if (step.target_rect) {
      EXPECT_EQ(glide ? glide->endValue().toRect() : state().target_window->geometry(), *step.target_rect);
      if (glide) {
        EXPECT_EQ(glide->duration(), 80);
      }
    }
  }
  // The ring was placed once, centred on the press.
  EXPECT_EQ(state().ring_window->geometry(), QRect(290, 190, 220, 220));
}

}  // namespace
}  // namespace tovra_test
