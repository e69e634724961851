// The window host following the screens and the panel side, on a model of our own with
// one screen of 640 points. Real monitors coming and going are in x11_monitors_test.
#include "tovra/windows/panel_windows.h"

#include <QApplication>
#include <QWindow>

#include "fake_desktop.h"
#include "tovra_core/runtime/diagnostics.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra::windows::PanelWindows;
using tovra_core::runtime::App;
using tovra_core::runtime::VirtualLoop;

// Runs on one 640 by 800 main screen. Each test makes its own PanelWindows. TearDown destroys it
// and then sends deferred deletes so closed windows are freed before the next test.
class PanelWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    qt_application(x);
    // Screen id 1 is the id that opening() reports in the first test.
    platform.screen_list = {Screen{1, {0, 0, 640, 800}, {0, 0, 640, 800}, true, "S1", 1}};
    model = start_model(app, platform);
    loop.run_until_idle();
  }
  void TearDown() override {
    windows.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::vector<Screen> screens() const {
    // The screens as the desktop model currently holds them.
    return app.read(model.desktop, [](const tovra_core::desktop::Desktop& d) { return d.screens(); });
  }
  // Lets the window requests complete and the panels build and measure their content
  // (a request, a rebuild on the next Qt turn, a frame change).
  void settle() {
    // Alternates the virtual loop and Qt's events three times, once for each stage named above.
    for (int turn = 0; turn < 3; ++turn) {
      loop.run_until_idle();
      QCoreApplication::processEvents();
    }
  }
  // at() throws on a bad index instead of reading past the end.
  QRect rect_of(std::size_t i) { return windows->panels().at(i).window->geometry(); }

  XSession& x = XSession::shared();
  FakeDesktop platform;
  VirtualLoop loop;
  App app{loop};
  tovra::Model model;
  std::unique_ptr<PanelWindows> windows;
};

// Two configure calls while the first window is still opening leave screen 1 in opening once.
// After settling there is one panel and nothing opening.
TEST_F(PanelWindowsTest, ChangesWhileAWindowOpensMakeOneWindowPerScreen) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  auto changed = screens();
  // Toggling is_main off and back on gives two changes to the same single screen.
  changed[0].is_main = false;
  windows->configure(changed, Side::Right);
  changed[0].is_main = true;
  windows->configure(changed, Side::Right);
  EXPECT_EQ(windows->opening(), (std::set<std::uint32_t>{1}));
  settle();
  EXPECT_EQ(windows->panels().size(), 1u);
  EXPECT_TRUE(windows->opening().empty());
}

TEST_F(PanelWindowsTest, AnotherSideReplacesEveryPanel) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  QPointer<tovra::windows::HostWindow> right = windows->panels()[0].window;
  // The right panel is 28 wide at the screen's right edge: 640 - 28 = 612.
  EXPECT_EQ(rect_of(0).x(), 640 - 28);
  // The setting is changed first so the model agrees with the side passed to configure.
  app.update(model.settings, [&](tovra_core::settings::Settings& s, auto& cx) {
    s.set_panel_side(cx, platform, Side::Left);
  });
  windows->configure(screens(), Side::Left);
  // A new side drops every panel at once. The old window must be deleted or closed, checked
  // through a QPointer that goes null on deletion.
  EXPECT_TRUE(windows->panels().empty());
  EXPECT_TRUE(right.isNull() || right->closed());
  settle();
  ASSERT_EQ(windows->panels().size(), 1u);
  EXPECT_EQ(windows->panels()[0].side, Side::Left);
  // On the left the panel starts at x 0.
  EXPECT_EQ(rect_of(0).x(), 0);
}

// close() returns false on a panel window, and the panel stays visible and listed.
TEST_F(PanelWindowsTest, ACloseRequestLeavesThePanelOpen) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  auto* window = windows->panels()[0].window.data();
  EXPECT_FALSE(window->close());
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(windows->panels().size(), 1u);
}

// Repeated requests give one visible "Tovra Settings" window, 960 by 640. This holds when the
// second request arrives early and when one comes while the window is already open.
TEST_F(PanelWindowsTest, RequestsInARowOpenOneSettingsWindow) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  auto request = [&] {
    app.update(model.settings, [](tovra_core::settings::Settings& s, auto& cx) { s.request_window(cx); });
    // flush_effects delivers the request that request_window emits.
    app.flush_effects();
  };
  // The second request comes while the first window is still being made.
  request();
  // Only the virtual loop runs here; Qt's events are left unprocessed before the second request.
  loop.run_until_idle();
  request();
  settle();
  auto settings_windows = [] {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Counted by title among visible top-level widgets, so hidden windows and other titles do
      // not count.
      count += w->isVisible() && w->windowTitle() == QStringLiteral("Tovra Settings");
    }
    return count;
  };
  EXPECT_EQ(settings_windows(), 1);
  ASSERT_NE(windows->settings_window(), nullptr);
  EXPECT_EQ(windows->settings_window()->size(), QSize(960, 640));
  // A third request, with the window already open, must still leave one.
  request();
  settle();
  EXPECT_EQ(settings_windows(), 1);
}

// Target (400 by 300) and ring (220 by 220) overlays open hidden, with input transparency,
// stay-on-top and no focus. Both refuse close requests; after settling both still exist and
// neither is marked shown.
TEST_F(PanelWindowsTest, OverlayWindowsOpenHiddenLetThePointerThroughAndIgnoreCloseRequests) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  const auto& state = windows->overlays().state();
  ASSERT_TRUE(state.target_window && state.ring_window);
  struct Expected {
    tovra::windows::HostWindow* window;
    const char* title;
    QSize size;
  };
  // The loop runs once per overlay; streaming e.title names the window on failure.
  for (const auto& e : {Expected{state.target_window, "Tovra Target", {400, 300}},
                        Expected{state.ring_window, "Tovra Ring", {220, 220}}}) {
    EXPECT_EQ(e.window->windowTitle().toStdString(), e.title);
    EXPECT_EQ(e.window->size(), e.size) << e.title;
    EXPECT_FALSE(e.window->isVisible()) << e.title;
    EXPECT_TRUE(e.window->windowHandle()->flags() & Qt::WindowTransparentForInput) << e.title;
    EXPECT_TRUE(e.window->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << e.title;
    EXPECT_TRUE(e.window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus) << e.title;
    EXPECT_FALSE(e.window->close()) << e.title;
  }
  settle();
  EXPECT_TRUE(state.target_window && state.ring_window);
  EXPECT_FALSE(state.ring_shown || state.target_shown);
}

// A window the window system refuses is reported on one line each; a panel's screen is
// tried again at the next change, and the settings window at the next request.
TEST_F(PanelWindowsTest, RefusedWindowsAreReportedAndTriedAgain) {
  // Refusals are keyed by window title. They are withdrawn before the second half, and the sink is
  // emptied at the same point so later lines are not collected.
  std::vector<std::string> lines;
  tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  tovra::windows::refused_window_titles() = {"Tovra", "Tovra Settings"};
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  windows->open_settings();
  settle();
  tovra::windows::refused_window_titles().clear();
  tovra_core::set_diagnostic_sink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"tovra: panel window: the window system refused the window",
                                             "tovra: settings window: the window system refused the window"}));
  // A refused panel leaves no panel and nothing marked opening, so no state waits on a window that
  // never came.
  EXPECT_TRUE(windows->panels().empty());
  EXPECT_TRUE(windows->opening().empty());
  EXPECT_EQ(windows->settings_window(), nullptr);

  // With no refusal in place, follow and open_settings give one panel and a settings window.
  windows->follow();
  windows->open_settings();
  settle();
  EXPECT_EQ(windows->panels().size(), 1u);
  EXPECT_NE(windows->settings_window(), nullptr);
}

// A host without windows says so once for each attempt and opens nothing; the panels
// come at the first change once it has windows.
TEST_F(PanelWindowsTest, WithoutWindowsOneLineSaysThereIsNowhereToPutAPanel) {
  // With windows withheld, building PanelWindows writes one line and opens nothing. After the flag
  // is lifted, follow opens the panel.
  std::vector<std::string> lines;
  tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  tovra::windows::windows_withheld() = true;
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  tovra::windows::windows_withheld() = false;
  tovra_core::set_diagnostic_sink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"tovra: this host opens no windows, so there is nowhere to put a panel"}));
  EXPECT_TRUE(windows->panels().empty());
  EXPECT_TRUE(windows->opening().empty());

  windows->follow();
  settle();
  EXPECT_EQ(windows->panels().size(), 1u);
}

// Destroying PanelWindows deletes its windows in a fixed order: panel, preview, target, ring,
// settings. The order is recorded from each window's destroyed signal.
TEST_F(PanelWindowsTest, DisposalClosesThePanelsThenThePreviewTargetRingAndSettings) {
  windows = std::make_unique<PanelWindows>(model, screens(), Side::Right);
  settle();
  windows->open_settings();
  settle();
  ASSERT_TRUE(windows->settings_window() && windows->preview().window);
  std::vector<std::string> closed;
  // Only HostWindows not already closed are watched, so the list holds just the five live windows.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<tovra::windows::HostWindow*>(widget);
    if (!window || window->closed()) continue;
    // The title is copied when connecting, since the window is already being destroyed when the
    // slot runs.
    QObject::connect(window, &QObject::destroyed, [&closed, title = window->windowTitle().toStdString()] {
      closed.push_back(title);
    });
  }
  windows.reset();
  // Windows are deleted later, so deferred deletes are sent before the order is compared.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(closed, (std::vector<std::string>{"Tovra", "Tovra Preview", "Tovra Target", "Tovra Ring", "Tovra Settings"}));
}

}  // namespace
}  // namespace tovra_test
