#include "tovra/run.h"

#include "tovra/icon_font.h"
#include "tovra/root/root.h"

namespace tovra {

namespace {

// The views' handles from Core. Permissions and Appearance join Core with their own
// work; until a Core carries them, they are started here so the panel can read them.
template <class C>
Model model_of(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform, const C& core) {
  Model model;
  model.app = &app;
  model.platform = &platform;
  model.desktop = core.desktop;
  model.settings = core.settings;
  if constexpr (requires { core.permissions; }) {
    model.permissions = core.permissions;
  } else {
    model.permissions = tovra_core::permissions::Permissions::start(app, platform);
  }
  if constexpr (requires { core.appearance; }) {
    model.appearance = core.appearance;
  } else {
    model.appearance = tovra_core::appearance::Appearance::start(app, platform);
  }
  return model;
}

}  // namespace

std::unique_ptr<root::Root> run(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform) {
  icon_font::install();
  auto core = tovra_core::Core::start(app, platform);
  Model model = model_of(app, platform, core);
  auto root = std::make_unique<root::Root>(std::move(core), std::move(model));
  app.flush_effects();
  return root;
}

}  // namespace tovra
