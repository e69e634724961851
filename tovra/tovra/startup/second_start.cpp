/*
 * Turns each hand-over from a later start into a settings-window request on the Settings entity.
 * The listener holds only a weak handle and posts the update to the app, so a request that arrives
 * after the entity is gone does nothing.
 */
#include "tovra/startup/second_start.h"

namespace tovra::startup {

SecondStarts::SecondStarts(tovra_core::runtime::App& app, tovra_linux::SessionInstance& instance,
                           tovra_core::runtime::Handle<tovra_core::settings::Settings> settings)
    : instance_(instance) {
  auto weak = settings.downgrade();
  instance_.attach(app.loop(), [&app, weak] {
    app.post([&app, weak] {
      if (auto settings = weak.upgrade()) {
        app.update(*settings, [](tovra_core::settings::Settings& s, tovra_core::settings::Settings::Cx& cx) {
          s.request_window(cx);
        });
      }
    });
  });
}

SecondStarts::~SecondStarts() { instance_.detach(); }

}  // namespace tovra::startup
