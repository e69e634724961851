#include "tovra_core/appearance/appearance.h"

namespace tovra_core::appearance {

bool differs(const std::optional<platform::Rgb>& accent_a, bool reduces_a, const std::optional<platform::Rgb>& accent_b,
             bool reduces_b) {
  return accent_a != accent_b || reduces_a != reduces_b;
}

runtime::Handle<Appearance> Appearance::start(runtime::App& app, platform::Platform& platform) {
  return app.create<Appearance>([&](Cx& cx) {
    Appearance a(platform);
    // The platform may call this from any thread, so it only posts; the refresh runs on
    // the main thread as an update, and not at all once the entity is gone.
    a.observer = platform.observe_appearance([&app, poster = app.poster(), weak = cx.weak()] {
      poster.post([&app, weak] {
        if (auto handle = weak.upgrade()) app.update(*handle, [](Appearance& a, Cx& cx) { a.refresh(cx); });
      });
    });
    a.accent = platform.accent_color();
    a.reduces_motion = platform.reduces_motion();
    return a;
  });
}

void Appearance::refresh(Cx& cx) {
  const auto accent_now = system().accent_color();
  const bool reduces_now = system().reduces_motion();
  if (!differs(accent, reduces_motion, accent_now, reduces_now)) return;
  accent = accent_now;
  reduces_motion = reduces_now;
  cx.notify();
}

}  // namespace tovra_core::appearance
