#pragma once
// Tovra as the program runs it, on the X session of the application benchmarks: the Qt
// loop, the model's App, the X11 platform and the root view with its windows.
#include <memory>

#include "app/x_app.h"

namespace tovra_bench {

struct Program {
  // Starts the root view; its panels appear once the loop turns.
  Program() {
    platform.set_scale_source(tovra::x11::screen_scale);
    root = tovra::root::run(app, platform);
  }

  // Declared in the order they are made, so that the root view goes first.
  tovra::QtLoop loop;
  tovra_core::runtime::App app{loop};
  tovra_linux::x11::X11Platform platform{app};
  std::unique_ptr<tovra::root::Root> root;
};

}  // namespace tovra_bench
