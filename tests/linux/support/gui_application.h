#pragma once
// A Qt GUI application for the backend tests that reach Qt's icon loading (which needs
// one): made once on the offscreen platform, so it never touches the X display, and
// destroyed when the tests end.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace tovra_test {

inline std::unique_ptr<QGuiApplication>& gui_application_slot() {
  static std::unique_ptr<QGuiApplication> application;
  return application;
}

struct GuiEnvironment final : ::testing::Environment {
  void TearDown() override { gui_application_slot().reset(); }
};
inline ::testing::Environment* const gui_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

inline void ensure_gui_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 3;
  static char name[] = "tovra_linux_tests", platform_option[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {name, platform_option, platform, nullptr};
  gui_application_slot() = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace tovra_test
