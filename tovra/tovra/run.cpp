#include "tovra/run.h"

#include "tovra/icon_font.h"
#include "tovra/root/root.h"

namespace tovra {

std::unique_ptr<root::Root> run(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform) {
  icon_font::install();
  auto core = tovra_core::Core::start(app, platform);
  auto root = std::make_unique<root::Root>(app, platform, std::move(core));
  app.flush_effects();
  return root;
}

}  // namespace tovra
