// The application on the simulated macOS system: the permission prompt while
// Accessibility is missing, the rows once it is granted, the tucked strip beside a
// full-screen Space, and badges. The model runs in virtual time; the panel windows are
// real Qt windows on the tests' private X display.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "mac_sim_fixture.h"
#include "tovra/permission/permission_view.h"

namespace tovra_test {
namespace {

using tovra::windows::PanelWindows;
using tovra_core::runtime::App;
using tovra_core::runtime::milliseconds;
using tovra_core::runtime::VirtualLoop;

class MacSimApp : public MacSimFixture {
 protected:
  void start() { start_host(); }
  tovra::panel::EdgePanel* edge() {
    return windows->panels().empty() ? nullptr : PanelWindows::edge_panel_of(windows->panels()[0]);
  }
  QWidget* window() { return windows->panels().at(0).window.data(); }
};

TEST_F(MacSimApp, PermissionPromptUntilAccessibilityIsGrantedThenTheRows) {
  sim.set_trusted(false);
  const auto mail = sim.add_app({"Mail", "com.example.Mail", "/Applications/Mail.app"});
  tovra_macos::sim::WindowSpec desc;
  desc.pid = mail;
  desc.title = "Inbox";
  sim.add_window(desc);
  start();
  ASSERT_NE(edge(), nullptr);
  ASSERT_TRUE(edge()->showing_permission_view());
  EXPECT_EQ(window()->width(), 250);

  auto* view = edge()->findChild<QWidget*>(QStringLiteral("tovra_permission_view"));
  ASSERT_NE(view, nullptr);
  QStringList texts;
  for (QObject* child : view->children()) {
    if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
    if (auto* button = qobject_cast<QPushButton*>(child)) texts << button->text();
  }
  EXPECT_EQ(texts, (QStringList{"Accessibility access",
                                "Tovra reads the windows of other applications through macOS's accessibility "
                                "interface, which macOS asks you to allow.",
                                "Grant access", "Open System Settings",
                                "The panel fills in as soon as access is granted.", "Quit Tovra"}));
  // The prompt as it shows: saved under the build folder; the accent button is there.
  qt_wait([&] { return window()->isVisible(); });
  QCoreApplication::processEvents();
  const QImage shot = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString folder = QString::fromStdString(build_dir()) + "/screenshots";
  QDir().mkpath(folder);
  shot.save(folder + "/permission-view.png");
  int accent = 0;
  for (int py = 0; py < shot.height(); ++py)
    for (int px = 0; px < shot.width(); ++px) {
      const QColor c = shot.pixelColor(px, py);
      accent += std::abs(c.red() - 0) < 12 && std::abs(c.green() - 122) < 12 && std::abs(c.blue() - 255) < 12;
    }
  EXPECT_GT(accent, 200 * 20);  // the "Grant access" button, about 218 × 28
  // "Grant access" asks the system once.
  view->findChildren<QPushButton*>()[0]->click();
  settle();
  EXPECT_EQ(sim.trust_prompts(), 1);

  // Granted in System Settings: within a second's poll the rows replace the prompt, and
  // the panel shrinks to its closed strip.
  sim.set_trusted(true);
  loop.advance(tovra_core::permissions::poll_interval);
  settle();
  ASSERT_TRUE(qt_wait([&] {
    settle();
    return !edge()->showing_permission_view() && !edge()->tiles().empty();
  }));
  bool inbox = false;
  for (auto* tile : edge()->tiles()) inbox |= tile->tile().label == "Inbox";
  EXPECT_TRUE(inbox);
  EXPECT_TRUE(qt_wait([&] { return window()->width() == 28; }));
}

TEST_F(MacSimApp, AFullScreenSpaceTucksThePanelToAnInvisibleStrip) {
  const auto film = sim.add_app({"Films", "com.example.Films", "/Applications/Films.app"});
  const auto full = sim.add_space(display, true);
  tovra_macos::sim::WindowSpec desc;
  desc.pid = film;
  desc.title = "Film";
  desc.frame = {0, 0, 1280, 800};
  desc.spaces = {full};
  const auto id = sim.add_window(desc);
  sim.set_fullscreen(id, true);
  sim.set_current_space(full);
  start();
  ASSERT_NE(edge(), nullptr);
  EXPECT_TRUE(edge()->state().tucked());
  ASSERT_TRUE(qt_wait([&] { return window()->width() == 1; }));
  // At the screen's right edge (openbox nudges a window one point wide to just past it).
  EXPECT_GE(window()->x(), 1279);
  loop.advance(milliseconds(100));  // the hide timer, after the slide
  settle();
  EXPECT_TRUE(window()->windowOpacity() == 0.0 || !window()->isVisible());
  EXPECT_TRUE(edge()->state().polling());  // the edge watch
}

TEST_F(MacSimApp, BadgesShowAsCountersAndCapAt99Plus) {
  const auto mail = sim.add_app({"Mail", "com.example.Mail", "/Applications/Mail.app"});
  const auto chat = sim.add_app({"Chat", "com.example.Chat", "/Applications/Chat.app"});
  sim.set_badge(mail, "12");
  sim.set_badge(chat, "100");
  start();
  loop.advance(tovra_core::desktop::badges_period);
  ASSERT_TRUE(qt_wait([&] {
    settle();
    return edge() && edge()->tiles().size() >= 3;
  }));
  std::map<std::string, std::string> badges;
  for (auto* tile : edge()->tiles()) {
    const auto& t = tile->tile();
    if (t.icon.badge) badges[t.label] = t.icon.badge->text;
  }
  EXPECT_EQ(badges, (std::map<std::string, std::string>{{"Chat", "99+"}, {"Mail", "12"}}));
}

}  // namespace
}  // namespace tovra_test
