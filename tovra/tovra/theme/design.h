#pragma once
// What a view draws with: the palette and the motion of the current appearance. Built
// anew for every build of a view, never stored.
#include "tovra/theme/accent.h"
#include "tovra/theme/motion.h"
#include "tovra/theme/palette.h"
#include "tovra_core/appearance/appearance.h"
#include "tovra_core/runtime/app.h"

namespace tovra::theme {

struct Design {
  Palette palette;
  Motion motion;

  // The design for a view of the given brightness, from the Appearance entity's accent
  // and reduce-motion flag. A view that calls this should observe the entity, so that
  // it is rebuilt when the appearance changes.
  static Design of(const tovra_core::runtime::App& app, Brightness brightness,
                   const tovra_core::runtime::Handle<tovra_core::appearance::Appearance>& appearance);

  // The same from the values themselves.
  static Design from(Brightness brightness, const std::optional<tovra_core::platform::Rgb>& accent, bool reduces_motion);

  friend bool operator==(const Design&, const Design&) = default;
};

}  // namespace tovra::theme
