#pragma once
// The Clearing entity: every 3 seconds, windows that reach under the edge panel's strip
// are narrowed so that they end at the strip. A window is only ever shrunk, never
// moved across the strip, and never made 100 points wide or less.
#include <optional>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"

namespace tovra_core::clearing {

inline constexpr runtime::Duration period = runtime::duration(3);
// The width of the panel's strip at the screen edge.
inline constexpr double strip_width = 28;
// A window is left alone when clearing the strip would make it this narrow or narrower.
inline constexpr double min_width = 100;

// One window write that keeps the strip clear: the new origin when the window must move
// (its left edge, on the left side) and the new size.
struct Clear {
  const platform::Window* window = nullptr;
  std::optional<platform::Point> origin;
  double width = 0;
  double height = 0;
};

// What keeping the strips clear writes, for the panel on the right (`right`) or the
// left of every screen that shows a Space: the windows of that Space, not minimized or
// full screen, whose centre lies on that screen and that overlap its strip. The
// pointers stay valid until the Desktop next changes.
std::vector<Clear> clears(const desktop::Desktop& desktop, bool right);

// Applies `clears` to the windows through the platform.
void keep_clear(const desktop::Desktop& desktop, bool right);

struct Clearing {
  using Cx = runtime::Context<Clearing>;

  runtime::Handle<desktop::Desktop> desktop;
  runtime::Handle<settings::Settings> settings;
  std::optional<runtime::Timer> timer;  // the next pass

  // Creates the entity and arms its first pass.
  static runtime::Handle<Clearing> start(runtime::App& app, runtime::Handle<desktop::Desktop> desktop,
                                         runtime::Handle<settings::Settings> settings);

  // Arms the next pass in `period`; each pass keeps the strips clear on the panel's
  // current side and arms the next one, for the program's life.
  void schedule(Cx& cx);
};

}  // namespace tovra_core::clearing
