#pragma once
// The application on the simulated macOS system: the model runs in virtual time, the
// simulated capture service answers on its own thread, and the window host's windows
// are real Qt windows on the tests' private X display. One 1280 × 800 display.
#include <QCoreApplication>
#include <functional>
#include <memory>

#include "fake_desktop.h"
#include "sim/mac_system.h"
#include "tovra/windows/panel_windows.h"
#include "tovra_macos/platform/mac_platform.h"
#include "x_app.h"

namespace tovra_test {

class MacSimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    qt_application(x);
  }
  void TearDown() override {
    windows.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Starts the model (`configure`, when given, changes it before its first turn), then
  // the window host on the model's screens with the panel on the right.
  void start_host(const std::function<void()>& configure = {}) {
    model = start_model(app, platform);
    if (configure) configure();
    loop.run_until_idle();
    const auto screens = app.read(model.desktop, [](const tovra_core::desktop::Desktop& d) { return d.screens(); });
    windows = std::make_unique<tovra::windows::PanelWindows>(model, screens, Side::Right);
    settle();
  }
  // Lets posted work, capture answers and Qt's own turns run.
  void settle() {
    for (int turn = 0; turn < 3; ++turn) {
      sim.finish_capture_work();
      loop.run_until_idle();
      QCoreApplication::processEvents();
    }
  }

  XSession& x = XSession::shared();
  tovra_core::runtime::VirtualLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_macos::sim::MacSystem sim{app, loop};
  tovra_macos::MacPlatform platform;
  std::uint32_t display = sim.add_display({0, 0, 1280, 800}, 1.0);
  tovra::Model model;
  std::unique_ptr<tovra::windows::PanelWindows> windows;
};

}  // namespace tovra_test
