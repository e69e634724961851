/*
 * Builds the Core by starting each model entity in turn and handing later ones the handles of
 * earlier ones, and prints the entity ids for diagnostics.
 */
#include "tovra_core/core.h"

namespace tovra_core {

Core Core::start(runtime::App& app, platform::Platform& platform) {
  // Called before any entity is created, so every read the entities make at creation already runs
  // under it.
  platform.bound_waits();
  Core core;
  core.permissions = permissions::Permissions::start(app, platform);
  core.appearance = appearance::Appearance::start(app, platform);
  core.desktop = desktop::Desktop::start(app, platform, core.permissions);
  core.settings = app.create<settings::Settings>(
      [&platform](runtime::Context<settings::Settings>&) { return settings::Settings::read(platform); });
  // Clearing and the later entities take the Desktop and Settings handles, so they must come after
  // both.
  core._clearing = clearing::Clearing::start(app, core.desktop, core.settings);
  core.previews = previews::Previews::start(app, platform, core.permissions, core.settings, core.desktop);
  core.grab = grab::Grab::start(app, platform, core.desktop, core.settings);
  core.updates = updates::Updates::start(app, platform);
  return core;
}

// Prints the fields in declaration order, e.g. "Core { desktop: 3 permissions: 1 … }".
std::ostream& operator<<(std::ostream& out, const Core& core) {
  out << "Core {";
  out << " desktop: " << core.desktop.id();
  out << " permissions: " << core.permissions.id();
  out << " appearance: " << core.appearance.id();
  out << " settings: " << core.settings.id();
  out << " previews: " << core.previews.id();
  out << " grab: " << core.grab.id();
  out << " updates: " << core.updates.id();
  out << " _clearing: " << core._clearing.id();
  out << " }";
  return out;
}

}  // namespace tovra_core
