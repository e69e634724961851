/*
 * Turns the model's row callbacks into updates of the Previews entity; each call becomes one app
 * update carrying a rest or a dismissal.
 */
#include "tovra/preview/rests.h"

#include "tovra_core/previews/previews.h"

namespace tovra::preview {

using tovra_core::previews::Previews;
using tovra_core::previews::Rest;

void connect_rows(Model& model) {
  if (!model.previews) return;
  auto* app = model.app;
  model.rest_on = [app, previews = model.previews](const std::optional<tovra_core::platform::Window>& window,
                                                   double scale) {
    std::optional<Rest> rest;
    // An absent window leaves the rest empty, so rest_on is told of none.
    if (window) rest = Rest{*window, scale};
    app->update(previews, [&rest](Previews& p, Previews::Cx& cx) { p.rest_on(std::move(rest), cx); });
  };
  model.dismiss_preview = [app, previews = model.previews] {
    app->update(previews, [](Previews& p, Previews::Cx& cx) { p.dismiss(cx); });
  };
}

}  // namespace tovra::preview
