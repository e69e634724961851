#pragma once
// The Clearing entity: every 3 seconds, windows that reach under the edge panel's strip
// are narrowed so that they end at the strip, never to 100 points or less. A window that
// cannot be narrowed that far, or that refused to be narrowed (its frame did not change:
// a fixed-size window), is moved beside the strip instead, keeping its size, when it then
// still lies on its screen. A window that refused that too, or can be neither, is left
// alone until its frame changes: nothing is written to it every 3 seconds in vain.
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

// A window under the strip and the two ways to clear it: the frame it gets when narrowed
// (absent when it would be 100 points wide or less), and its origin when moved beside the
// strip with its size (absent when it would then leave its screen).
struct Clear {
  const platform::Window* window = nullptr;
  std::optional<platform::Frame> narrowed;
  std::optional<platform::Point> beside;
};

// What keep-clear last did to a window, and the frame the window had then.
struct Attempt {
  platform::Frame frame;
  bool moved = false;  // moved beside the strip, else narrowed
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

// Applies `clears` through the platform: narrows a window, or moves it when it cannot be
// narrowed or refused it (its frame is still the one `attempts` holds), and leaves alone
// one that refused the move too. `attempts` is left holding this pass's writes.
void keep_clear(const desktop::Desktop& desktop, bool right, std::map<std::uint32_t, Attempt>& attempts);

struct Clearing {
  using Cx = runtime::Context<Clearing>;

  runtime::Handle<desktop::Desktop> desktop;
  runtime::Handle<settings::Settings> settings;
  std::optional<runtime::Timer> timer;  // the next pass
  std::map<std::uint32_t, Attempt> attempts;  // the writes of the last pass

  // Creates the entity and arms its first pass.
  static runtime::Handle<Clearing> start(runtime::App& app, runtime::Handle<desktop::Desktop> desktop,
                                         runtime::Handle<settings::Settings> settings);

  // Arms the next pass in `period`; each pass keeps the strips clear on the panel's
  // current side and arms the next one, for the program's life.
  void schedule(Cx& cx);
};

}  // namespace tovra_core::clearing
