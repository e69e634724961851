#pragma once
// The Clearing entity: every 3 seconds, windows that reach under the edge panel's strip
// are narrowed so that they end at the strip, never to 100 points or less. A window that
// cannot be narrowed that far (it would be too narrow, or it has a fixed size) is moved
// beside the strip instead, keeping its size, when it then still lies on its screen; a
// window that can be neither is left alone. A window whose frame did not change since
// the last write (the window manager or the application refused it) is not written again
// until it changes.
#include <map>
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
// (its left edge, on the left side, or the whole window), and the new size when it must
// shrink.
struct Clear {
  struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  const platform::Window* window = nullptr;
  std::optional<platform::Point> origin;
  std::optional<Size> size;
};

// The part of a screen's visible frame beside the panel's strip (on the right of the
// screen's frame when `right`): the area the zones divide, so that a window put into a
// zone never lies under the strip.
platform::Frame beside_strip(const platform::Frame& visible, const platform::Frame& screen, bool right);

// What keeping the strips clear writes, for the panel on the right (`right`) or the
// left of every screen that shows a Space: the windows of that Space, not minimized or
// full screen, whose centre lies on that screen and that overlap its strip. The
// pointers stay valid until the Desktop next changes.
std::vector<Clear> clears(const desktop::Desktop& desktop, bool right);

// Applies `clears` to the windows through the platform, skipping each window whose frame
// is still the one it had at its last write in `written` (refused), and records the
// frames written to.
void keep_clear(const desktop::Desktop& desktop, bool right, std::map<std::uint32_t, platform::Frame>& written);

struct Clearing {
  using Cx = runtime::Context<Clearing>;

  runtime::Handle<desktop::Desktop> desktop;
  runtime::Handle<settings::Settings> settings;
  std::optional<runtime::Timer> timer;  // the next pass
  std::map<std::uint32_t, platform::Frame> written;  // each window's frame at its last write

  // Creates the entity and arms its first pass.
  static runtime::Handle<Clearing> start(runtime::App& app, runtime::Handle<desktop::Desktop> desktop,
                                         runtime::Handle<settings::Settings> settings);

  // Arms the next pass in `period`; each pass keeps the strips clear on the panel's
  // current side and arms the next one, for the program's life.
  void schedule(Cx& cx);
};

}  // namespace tovra_core::clearing
