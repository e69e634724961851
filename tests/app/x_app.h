#pragma once
// The application inside the tests' private X desktop: the process-wide Qt application
// on that display, the Qt loop and the Linux backend, and Tovra started as `run` starts
// it. Waits turn the Qt event loop until a condition holds, bounded by a limit.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "linux/support/x_session.h"
#include "tovra/qt_loop.h"
#include "tovra/root/root.h"
#include "tovra/root/run.h"
#include "tovra/x11/screen_scale.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/x11_platform.h"

namespace tovra_test {

// The Qt application of this test program, made once on the private display with a
// private runtime and configuration folder, and destroyed when the tests end, while
// the display still exists.
inline std::unique_ptr<QApplication>& qt_application_slot() {
  static std::unique_ptr<QApplication> application;
  return application;
}

struct QtEnvironment final : ::testing::Environment {
  void TearDown() override { qt_application_slot().reset(); }
};
inline ::testing::Environment* const qt_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline QApplication& qt_application(const XSession& x) {
  auto& application = qt_application_slot();
  if (!application) {
    static std::string runtime = [] {
      char path[] = "/tmp/tovra-app-test-XXXXXX";
      return std::string(mkdtemp(path));
    }();
    std::filesystem::create_directories(runtime + "/config");
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (runtime + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "tovra_app_tests";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  return *application;
}

// The build folder: TOVRA_BUILD_DIR when set, else two levels above this test program
// (<build>/tests/app/tovra_app_tests).
inline std::string build_dir() {
  if (const char* set = std::getenv("TOVRA_BUILD_DIR")) return set;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

// Turns the Qt event loop until `done` holds; false after `limit`.
inline bool qt_wait(const std::function<bool()>& done, int limit_ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake;  // wakes the wait even when no event arrives
  wake.start(5);
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    // Without a time limit: the overload that takes one drops WaitForMoreEvents and
    // would spin.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The position and size of a window on the root, as the X server has them.
inline std::optional<std::array<int, 4>> x_rect(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
  auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!geometry) return std::nullopt;
  auto* translated = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
  std::optional<std::array<int, 4>> out;
  if (translated) out = std::array<int, 4>{translated->dst_x, translated->dst_y, geometry->width, geometry->height};
  free(geometry);
  free(translated);
  return out;
}

class XAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    x.settle();
    qt_application(x);
  }

  void TearDown() override { stop(); }

  // Starts Tovra and waits until every screen has its panel with content.
  void start() {
    loop = std::make_unique<tovra::QtLoop>();
    app = std::make_unique<tovra_core::runtime::App>(*loop);
    platform = std::make_unique<tovra_linux::x11::X11Platform>(*app);
    platform->set_scale_source(tovra::x11::screen_scale);
    root = tovra::root::run(*app, *platform);
    ASSERT_TRUE(qt_wait([this] { return !root->windows().panels().empty() && edge() && !edge()->tiles().empty(); }));
  }

  void stop() {
    root.reset();
    platform.reset();
    app.reset();
    loop.reset();
    // Closed windows are deleted later; without a running exec() that is now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  tovra::panel::EdgePanel* edge(std::size_t index = 0) {
    const auto& panels = root->windows().panels();
    return index < panels.size() ? tovra::windows::PanelWindows::edge_panel_of(panels[index]) : nullptr;
  }
  xcb_window_t panel_id(std::size_t index = 0) {
    return static_cast<xcb_window_t>(root->windows().panels().at(index).window->winId());
  }
  std::optional<std::array<int, 4>> panel_rect(std::size_t index = 0) {
    return x_rect(x.probe(), x.root(), panel_id(index));
  }

  // Points the X pointer at a place of the screen.
  void point_at(int px, int py) { x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}); }
  // The centre of the first panel's row with this label, in screen points.
  std::optional<QPoint> row_centre(const std::string& label) {
    for (auto* tile : edge()->tiles()) {
      if (tile->tile().label == label) return tile->mapToGlobal(QPoint(125, 14));
    }
    return std::nullopt;
  }
  // The window the window manager reports active, 0 for none.
  std::uint32_t active_window() {
    const auto active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
  }
  // The whole screen as the X server shows it, saved under the build folder.
  QImage screenshot(const std::string& name) {
    QCoreApplication::processEvents();
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QString::fromStdString(build_dir()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + "/" + QString::fromStdString(name) + ".png");
    return image;
  }

  // The tiles as the user reads them: "header", "[1]" for a marker, else the label.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (auto* tile : edge()->tiles()) {
      const auto& t = tile->tile();
      out.push_back(t.icon.glyph ? "header" : t.icon.marker ? "[" + t.icon.marker->label + "]" : t.label);
    }
    return out;
  }

  XSession& x = XSession::shared();
  std::unique_ptr<tovra::QtLoop> loop;
  std::unique_ptr<tovra_core::runtime::App> app;
  std::unique_ptr<tovra_linux::x11::X11Platform> platform;
  std::unique_ptr<tovra::root::Root> root;
};

}  // namespace tovra_test
