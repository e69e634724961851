/*
 * Reads the Appearance's accent and reduce-motion flag inside app.read, then passes them with the
 * caller's brightness to Palette::of and Motion::of.
 */
#include "tovra/theme/design.h"

namespace tovra::theme {

Design Design::of(const tovra_core::runtime::App& app, Brightness brightness,
                  const tovra_core::runtime::Handle<tovra_core::appearance::Appearance>& appearance) {
  return app.read(appearance, [brightness](const tovra_core::appearance::Appearance& a) {
    return from(brightness, a.accent, a.reduces_motion);
  });
}

Design Design::from(Brightness brightness, const std::optional<tovra_core::platform::Rgb>& accent, bool reduces_motion) {
  return Design{Palette::of(brightness, accent), Motion::of(reduces_motion)};
}

}  // namespace tovra::theme
