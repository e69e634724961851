#include "tovra_core/core.h"

namespace tovra_core {

Core Core::start(runtime::App&, platform::Platform& platform) {
  platform.bound_waits();
  Core core;
  return core;
}

std::ostream& operator<<(std::ostream& out, const Core&) {
  out << "Core {";
  out << " }";
  return out;
}

}  // namespace tovra_core
