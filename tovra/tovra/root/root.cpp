#include "tovra/root/root.h"

namespace tovra::root {

Root::Root(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform, tovra_core::Core core)
    : app_(app), platform_(platform), core_(std::move(core)) {}

Root::~Root() = default;

}  // namespace tovra::root
