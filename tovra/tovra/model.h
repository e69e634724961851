#pragma once
// The entity handles the views work with, taken from Core once at start-up, with the
// platform the entities run on. Views copy it freely; handles keep their entities alive.
#include <functional>
#include <optional>
#include <string>

#include "tovra/x11/own_windows.h"
#include "tovra_core/appearance/appearance.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/grab/grab.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/previews/previews.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"
#include "tovra_core/updates/updates.h"

namespace tovra {

struct Model {
  tovra_core::runtime::App* app = nullptr;
  tovra_core::platform::Platform* platform = nullptr;
  tovra_core::runtime::Handle<tovra_core::desktop::Desktop> desktop;
  tovra_core::runtime::Handle<tovra_core::permissions::Permissions> permissions;
  tovra_core::runtime::Handle<tovra_core::appearance::Appearance> appearance;
  tovra_core::runtime::Handle<tovra_core::settings::Settings> settings;
  tovra_core::runtime::Handle<tovra_core::updates::Updates> updates;  // may be empty
  tovra_core::runtime::Handle<tovra_core::previews::Previews> previews;  // may be empty
  tovra_core::runtime::Handle<tovra_core::grab::Grab> grab;           // may be empty
  // The service for the program's own windows on X11; empty elsewhere.
  x11::OwnWindows own_windows;

  // The window previews: rest the pointer on a window (none: on nothing) at a screen
  // scale, and dismiss the preview (see preview::connect_rows). Empty functions do
  // nothing.
  std::function<void(const std::optional<tovra_core::platform::Window>&, double scale)> rest_on;
  std::function<void()> dismiss_preview;
};

}  // namespace tovra
