/*
 * Starts the program. It installs the icon font, starts Core, copies Core's handles into the
 * views' Model, and builds Root from both. Pending app effects are flushed only once Root exists,
 * and Root is then returned to the caller, who keeps it alive.
 */
#include "tovra/root/run.h"

#include "tovra/icon_font.h"
#include "tovra/preview/rests.h"
#include "tovra/root/root.h"

namespace tovra::root {

namespace {

// The views' handles, from Core.
Model model_of(tovra_core::runtime::App& app, tovra_linux::LinuxPlatform& platform, const tovra_core::Core& core) {
  Model model;
  model.app = &app;
  model.platform = &platform;
  model.desktop = core.desktop;
  model.permissions = core.permissions;
  model.appearance = core.appearance;
  model.settings = core.settings;
  model.updates = core.updates;
  model.previews = core.previews;
  preview::connect_rows(model);
  model.grab = core.grab;
  model.own_windows = x11::OwnWindows(platform.own_window_service());
  return model;
}

}  // namespace

std::unique_ptr<Root> run(tovra_core::runtime::App& app, tovra_linux::LinuxPlatform& platform) {
  icon_font::install();
  auto core = tovra_core::Core::start(app, platform);
  // The model is built while core is still intact, since core is moved into Root on the next line.
  Model model = model_of(app, platform, core);
  auto root = std::make_unique<Root>(std::move(core), std::move(model));
  // This runs after Root has built its windows and subscribed to desktop and settings.
  app.flush_effects();
  return root;
}

}  // namespace tovra::root
