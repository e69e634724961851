#pragma once
// The program's start once the Qt application exists.
#include <memory>

#include "tovra_core/runtime/app.h"
#include "tovra_linux/linux_platform.h"

namespace tovra::root {

class Root;

// Installs the icon font, starts the model (Core::start) on the given platform and
// mounts the root view, which opens the program's windows, each given the platform's
// service for our own windows. The returned Root holds the Core; everything else
// happens in the event loop from here on. The platform must outlive the Root.
std::unique_ptr<Root> run(tovra_core::runtime::App& app, tovra_linux::LinuxPlatform& platform);

}  // namespace tovra::root
