#pragma once
// The program's start once the Qt application exists.
#include <memory>

#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"

namespace tovra {

namespace root {
class Root;
}

// Installs the icon font, starts the model (Core::start) on the given platform and
// mounts the root view, which opens the program's windows. The returned Root holds the
// Core; everything else happens in the event loop from here on. The platform must
// outlive the Root.
std::unique_ptr<root::Root> run(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform);

}  // namespace tovra
