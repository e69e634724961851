#include "tovra_core/core.h"

namespace tovra_core {

Core Core::start(runtime::App& app, platform::Platform& platform) {
  platform.bound_waits();
  Core core;
  core.desktop = desktop::Desktop::start(app, platform);
  core.settings = app.create<settings::Settings>(
      [&platform](runtime::Context<settings::Settings>&) { return settings::Settings::read(platform); });
  return core;
}

std::ostream& operator<<(std::ostream& out, const Core& core) {
  out << "Core {";
  out << " desktop: " << core.desktop.id();
  out << " settings: " << core.settings.id();
  out << " }";
  return out;
}

}  // namespace tovra_core
