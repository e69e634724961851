#pragma once
// A test fixture for the X backend: the shared private desktop, a test loop and an App,
// and the backend opened on that desktop and read through the loop.
#include <gtest/gtest.h>

#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/backend.h"

namespace tovra_test {

class XTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    x.settle();
    backend = tovra_linux::x11::Backend::open(app, x.display());
    ASSERT_NE(backend, nullptr);
  }
  void TearDown() override { backend.reset(); }

  tovra_linux::x11::Session& session() { return backend->session(); }

  // Turns the loop until the backend's view satisfies `done` (the backend reads its
  // events through the loop).
  bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    return loop.run_until(done, limit);
  }

  XSession& x = XSession::shared();
  XLoop loop;
  tovra_core::runtime::App app{loop};
  std::unique_ptr<tovra_linux::x11::Backend> backend;
};

}  // namespace tovra_test
