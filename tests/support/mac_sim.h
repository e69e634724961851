#pragma once
// A simulated macOS desktop for tests: the virtual-time loop, the App, the simulated
// system answering the seam, and the macOS Platform over it. Derive a test fixture from
// it, script the desktop through `sim`, and drive time through `loop`.
#include <gtest/gtest.h>

#include "sim/mac_system.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_macos/platform/mac_platform.h"

namespace tovra_test {

class MacSim : public ::testing::Test {
 protected:
  tovra_core::runtime::VirtualLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_macos::sim::MacSystem sim{app, loop};
  tovra_macos::MacPlatform platform;

  // One 1440 × 900 main display.
  std::uint32_t main_display = sim.add_display({0, 0, 1440, 900});

  // A regular application with a bundle at /Applications/<name>.app.
  std::int32_t launch(const std::string& name) {
    return sim.add_app({name, "com.example." + name, "/Applications/" + name + ".app"});
  }
  // A standard window of the application.
  std::uint32_t open(std::int32_t pid, const std::string& title,
                     tovra_core::platform::Frame frame = {100, 100, 800, 600}) {
    tovra_macos::sim::WindowSpec desc;
    desc.pid = pid;
    desc.title = title;
    desc.frame = frame;
    return sim.add_window(desc);
  }
};

}  // namespace tovra_test
