// Pictures of the settings window, saved under <build>/screenshots for a person to look
// at: every page in the light and the dark appearance, and the illustration of every
// demo halfway through its run and at its end. Each also checks what it can see.
#include <QDir>
#include <QImage>

#include "settings_fixture.h"
#include "tovra/settings/page_table.h"
#include "tovra/settings/illustration/desktop_preview.h"

namespace tovra_test {
namespace {

using tovra::settings::illustration::Configuration;
using tovra::settings::illustration::Demo;
using tovra::settings::illustration::DesktopPreview;
using tovra::settings::illustration::Scenario;
using tovra_core::runtime::milliseconds;
using tovra_core::zone::Direction;

// Grabs the widget as drawn, writes it as a PNG named after the case into a screenshots folder
// under the build directory (made first if missing) and returns the same image, so the caller
// checks the very pixels that were saved.
QImage save(QWidget* widget, const std::string& name) {
  const QString folder = QString::fromStdString(build_dir()) + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  QImage image = widget->grab().toImage();
  image.save(folder + QStringLiteral("/") + QString::fromStdString(name) + QStringLiteral(".png"));
  return image;
}

// Only these six roles are set; every other role keeps QPalette's default. The palette is applied
// to the whole application to take the dark pictures.
QPalette dark_palette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(32, 32, 32));
  p.setColor(QPalette::WindowText, QColor(255, 255, 255));
  p.setColor(QPalette::Base, QColor(45, 45, 45));
  p.setColor(QPalette::Text, QColor(255, 255, 255));
  p.setColor(QPalette::Button, QColor(55, 55, 55));
  p.setColor(QPalette::ButtonText, QColor(255, 255, 255));
  return p;
}

class SettingsScreenshots : public SettingsViewTest {};

TEST_F(SettingsScreenshots, EveryPageInTheLightAndTheDarkAppearance) {
  // The application palette is shared by the whole process, so the light one is kept here and put
  // back at the end for the tests that run after this one.
  const QPalette light = QApplication::palette();
  open();
  for (const bool dark : {false, true}) {
    if (dark) {
      QApplication::setPalette(dark_palette());
      settle();
    }
    for (const auto& page : tovra::settings::pages) {
      go(std::string(page.id));
      const std::string name = "settings-" + std::string(page.id) + (dark ? "-dark" : "-light");
      const QImage image = save(window, name);
      // The grab is in device pixels, so the 960 by 640 window is scaled by the ratio; the sampled
      // point below is scaled the same way.
      ASSERT_EQ(image.size(), QSize(960, 640) * window->devicePixelRatioF()) << name;
      // The content's background follows the appearance.
      const double ratio = window->devicePixelRatioF();
      // Ten pixels right of the navigation pane and four above the bottom edge, where only the
      // content's background should show.
      const int lightness =
          image.pixelColor(QPoint(tovra::settings::pane_width + 10, 636) * ratio).lightness();
      if (dark) {
        EXPECT_LT(lightness, 80) << name;
      } else {
        EXPECT_GT(lightness, 200) << name;
      }
    }
  }
  QApplication::setPalette(light);
  settle();
}

TEST_F(SettingsScreenshots, EachDemoHalfwayAndAtTheEnd) {
  tovra_core::settings::Settings s;
  // Leaves DownRight with no zone, so the ring-do-nothing demo has an empty direction to show.
  s.ring_zones[tovra_core::zone::direction::index(Direction::DownRight)] = std::nullopt;
  tovra_core::settings::Settings nearest = s;
  nearest.resize_corner = tovra_core::settings::ResizeCorner::Nearest;
  // Panel on the left and sliding, and moves allowed past the screen's edge: the settings shown by
  // panel-slide-left and move-past-the-edge.
  tovra_core::settings::Settings leaving = s;
  leaving.move_stays_on_screen = false;
  leaving.panel_side = tovra_core::platform::Side::Left;
  leaving.panel_reveal = tovra_core::settings::PanelReveal::Slide;
  const struct {
    const char* name;
    Configuration config;
  } demos[] = {
      {"panel-unfold-right", Configuration::of(s, Demo::panel(), Scenario::Visible, false)},
      {"panel-slide-left", Configuration::of(leaving, Demo::panel(), Scenario::Visible, false)},
      {"preview-visible", Configuration::of(s, Demo::preview(), Scenario::Visible, false)},
      {"preview-minimized", Configuration::of(s, Demo::preview(), Scenario::Minimized, false)},
      {"move-within-screen", Configuration::of(s, Demo::move(), Scenario::Visible, false)},
      {"move-past-the-edge", Configuration::of(leaving, Demo::move(), Scenario::Visible, false)},
      {"resize-bottom-right", Configuration::of(s, Demo::resize(), Scenario::Visible, false)},
      {"resize-nearest", Configuration::of(nearest, Demo::resize(), Scenario::Visible, false)},
      {"ring-left-half", Configuration::of(s, Demo::ring(Direction::Left), Scenario::Visible, false)},
      {"ring-do-nothing", Configuration::of(s, Demo::ring(Direction::DownRight), Scenario::Visible, false)},
  };
  window = new QWidget;
  // Built with the first demo; each turn of the loop below swaps in the next configuration through
  // set, with a revision that grows by one each time, starting at 1.
  auto* preview = new DesktopPreview(tovra::words::of(Family::Linux), demos[0].config, 0, window);
  window->resize(460, 340);
  preview->setGeometry(0, 0, 460, 340);
  window->show();
  std::uint64_t revision = 0;
  for (const auto& demo : demos) {
    preview->set(demo.config, QColor(0, 122, 255), tovra::theme::Argb::of(128, 0, 0, 0), ++revision);
    // A run takes 2200 ms: 1100 gives the value 0.5 and 2200 gives 1, as the checks below require.
    preview->run_to(1100);
    settle();
    EXPECT_NEAR(preview->value(), 0.5, 1e-6);
    save(preview->canvas(), std::string("demo-") + demo.name + "-050");
    preview->run_to(2200);
    settle();
    EXPECT_EQ(preview->value(), 1);
    const QImage end = save(preview->canvas(), std::string("demo-") + demo.name + "-100");
    if (demo.config.demo.kind() == tovra::settings::illustration::DemoKind::Panel) continue;  // the panel covers it
    // The window body is where the geometry says, in its own colour (dots and texts
    // stay near its top and left).
    const auto rect = preview->canvas()->scene().desktop.window;
    // A point 80 % across and 85 % down the window, away from its dots and texts; a window at x
    // 100 and 200 wide gives x 260. It is checked only when it lies at least 40 pixels from the
    // right and 50 from the bottom of the image.
    const QPoint inside(static_cast<int>(rect.x + rect.width * 0.8), static_cast<int>(rect.y + rect.height * 0.85));
    if (inside.x() < end.width() - 40 && inside.y() < end.height() - 50) {
      EXPECT_EQ(end.pixelColor(inside * preview->devicePixelRatioF()), QColor(250, 252, 255)) << demo.name;
    }
  }
}

TEST_F(SettingsScreenshots, TheCanvasRepaintsOnlyWhatChanged) {
  tovra_core::settings::Settings s;
  window = new QWidget;
  auto* preview =
      new DesktopPreview(tovra::words::of(Family::Linux),
                         Configuration::of(s, Demo::ring(Direction::Up), Scenario::Visible, false), 0, window);
  preview->setGeometry(0, 0, 460, 340);
  window->resize(460, 340);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  settle();
  preview->set(Configuration::of(s, Demo::ring(Direction::Right), Scenario::Visible, false), QColor(0, 122, 255),
               tovra::theme::Argb::of(128, 0, 0, 0), 0);
  settle();
  // Counts taken after the switch to the Right demo has settled, as the baseline for the run
  // below.
  const int desktop_draws = preview->canvas()->desktop_draws();
  const int paints = preview->canvas()->paints();
  // Until the release at 87 % only the pointer and the ring move: the desktop layer
  // (the window) is not drawn again.
  for (int step = 1; step <= 18; ++step) {
    // The last step is 1800 ms, about 82 % of 2200, before the release at 87 % (about 1914 ms).
    preview->run_to(step * 100);
    settle();
  }
  EXPECT_GT(preview->canvas()->paints(), paints);
  EXPECT_EQ(preview->canvas()->desktop_draws(), desktop_draws);
  // After the end nothing changes, so nothing paints.
  preview->run_to(2800);
  settle();
  EXPECT_EQ(preview->clock().state(), QAbstractAnimation::Stopped);
  const int rested = preview->canvas()->paints();
  preview->refresh();
  settle();
  EXPECT_EQ(preview->canvas()->paints(), rested);
  // Compared with the count from before the run, so a desktop draw at the release or on refresh
  // both pass.
  EXPECT_GT(preview->canvas()->desktop_draws(), desktop_draws);
}

TEST_F(SettingsScreenshots, ReducedMotionShowsTheLastFrameAtOnce) {
  // Set before the window opens; notify lets the observers see the change.
  app.update(model.appearance, [](tovra_core::appearance::Appearance& a, auto& cx) {
    a.reduces_motion = true;
    cx.notify();
  });
  open();
  go("move");
  go("resize");  // the illustration stays and replays the resize
  auto* preview = pages().illustration();
  EXPECT_EQ(preview->value(), 1);
  EXPECT_TRUE(preview->config().reduced_motion);
  // With reduced motion a replay also lands straight on the last frame.
  QTest::mouseClick(preview->canvas()->replay_button(), Qt::LeftButton);
  settle();
  EXPECT_EQ(preview->value(), 1);
  EXPECT_EQ(preview->canvas()->replay_button()->toolTip(), "Replay preview");
}

}  // namespace
}  // namespace tovra_test
