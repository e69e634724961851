#pragma once
// The set of model entities, created once at start-up and held by the root view for the
// life of the process. Fields are in declaration order; `start` creates the entities in
// the start-up order, each step free to use the handles made before it:
//   bound waits, Permissions, Appearance, Desktop, Settings, Clearing, Previews, Grab,
//   Updates.
#include <ostream>

#include "tovra_core/appearance/appearance.h"
#include "tovra_core/clearing/clearing.h"
#include "tovra_core/desktop/desktop.h"
#include "tovra_core/grab/grab.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/previews/previews.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"
#include "tovra_core/updates/updates.h"

namespace tovra_core {

struct Core {
  runtime::Handle<desktop::Desktop> desktop;
  runtime::Handle<permissions::Permissions> permissions;
  runtime::Handle<appearance::Appearance> appearance;
  runtime::Handle<settings::Settings> settings;
  runtime::Handle<previews::Previews> previews;
  runtime::Handle<grab::Grab> grab;
  runtime::Handle<updates::Updates> updates;
  runtime::Handle<clearing::Clearing> _clearing;  // only kept alive; no view reads it

  // Creates every entity in the start-up order. Never fails: each entity treats what it
  // cannot read from the system as absent.
  static Core start(runtime::App& app, platform::Platform& platform);
};

// Prints the entity ids by field name, for diagnostics.
std::ostream& operator<<(std::ostream& out, const Core& core);

}  // namespace tovra_core
