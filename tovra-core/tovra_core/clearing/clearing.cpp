/*
 * Finds, for each screen showing a Space, the windows that reach under the panel's strip and the
 * two ways each could be cleared, then applies one of them through the platform. `clears` only
 * reads the Desktop; `keep_clear` consumes its result together with the `attempts` map the
 * Clearing entity carries from one pass to the next. `Clearing::schedule` re-arms itself, and each
 * pass reads the panel side from Settings before reading the Desktop.
 */
#include "tovra_core/clearing/clearing.h"

#include <algorithm>

namespace tovra_core::clearing {

namespace {

// Right and bottom edges are excluded, so a centre lying exactly on the seam between two adjacent
// screens counts only for the screen to its right or below.
bool contains(const platform::Frame& f, double x, double y) {
  return x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
}

}  // namespace

platform::Frame beside_strip(const platform::Frame& visible, const platform::Frame& screen, bool right) {
  platform::Frame f = visible;
  if (right) {
    // Ends the frame at the strip's left edge, or at the visible frame's own right edge if that
    // comes first; e.g. screen and visible x 0, width 1440 gives width min(1440, 1412) − 0 = 1412,
    // and 0 when the visible frame lies wholly inside the strip.
    f.width = std::max(0.0, std::min(visible.x + visible.width, screen.x + screen.width - strip_width) - visible.x);
  } else {
    // With the panel on the left, the frame starts past the strip: x max(0, 28) = 28 and width
    // 1440 − 28 = 1412 for the same screen.
    f.x = std::max(visible.x, screen.x + strip_width);
    f.width = std::max(0.0, visible.x + visible.width - f.x);
  }
  return f;
}

std::vector<Clear> clears(const desktop::Desktop& desktop, bool right) {
  std::vector<Clear> out;
  for (const auto& screen : desktop.screens()) {
    const auto space = desktop.showing_on(screen.uuid);
    if (!space) continue;
    const auto& sf = screen.frame;
    // `a` is the strip's left edge in global coordinates: 1412 for a right panel on a screen at x
    // 0, width 1440.
    const double a = right ? sf.x + sf.width - strip_width : sf.x;
    for (const auto& placed : desktop.windows_on(space->id)) {
      const auto& w = *placed.window;
      if (w.minimized || w.fullscreen) continue;
      const auto& f = w.frame;
      const double cx = f.x + f.width / 2, cy = f.y + f.height / 2;
      const platform::Screen* home = nullptr;
      for (const auto& s : desktop.screens()) {
        if (contains(s.frame, cx, cy)) {
          home = &s;
          break;
        }
      }
      // A window is handled only under the strip of the screen holding its centre, so one that
      // straddles two screens is not pulled by the other screen's strip.
      if (!home || home->display_id != screen.display_id) continue;
      // Horizontally the window must overlap the strip; vertically the whole height of the screen
      // frame counts as strip.
      const bool overlaps = f.x < a + strip_width && a < f.x + f.width && f.y < sf.y + sf.height &&
                            sf.y < f.y + f.height;
      if (!overlaps) continue;
      Clear clear{&w, std::nullopt, std::nullopt};
      // Narrowed: the part of the window clear of the strip, when it is wide enough.
      const double u = right ? a - f.x : (f.x + f.width) - (a + strip_width);
      // `u` is the width left clear of the strip; e.g. right panel, a = 1412, window x 1000 width
      // 500 gives u = 412 and the narrowed frame {1000, y, 412, h}; u of 100 or less gives no
      // narrowed frame.
      if (min_width < u && u < f.width) clear.narrowed = platform::Frame{right ? f.x : a + strip_width, f.y, u, f.height};
      // Moved beside the strip, when it still lies on its screen there.
      const double x = right ? a - f.width : a + strip_width;
      // E.g. that same window moves to x 1412 − 500 = 912, kept only if it then starts at or after
      // the screen's left edge and ends at or before its right edge.
      if (x >= sf.x && x + f.width <= sf.x + sf.width) clear.beside = platform::Point{x, f.y};
      out.push_back(clear);
    }
  }
  return out;
}

void keep_clear(const desktop::Desktop& desktop, bool right, std::map<std::uint32_t, Attempt>& attempts) {
  auto& system = desktop.system();
  std::map<std::uint32_t, Attempt> now;
  for (const auto& clear : clears(desktop, right)) {
    const auto& w = *clear.window;
    const auto last = attempts.find(w.id);
    // The attempt stores the frame as it was before the write, so an unchanged frame now means the
    // last write had no effect.
    const bool refused = last != attempts.end() && last->second.frame == w.frame;
    if (refused && (last->second.moved || !clear.beside)) {
      now.emplace(w.id, last->second);  // refused what could be done: left alone until it changes
    } else if (clear.narrowed && !refused) {
      // The position is written only when the origin moves (a left panel); with a right panel
      // narrowing changes the width alone.
      if (clear.narrowed->x != w.frame.x) system.set_position(w, {clear.narrowed->x, clear.narrowed->y});
      system.set_size(w, clear.narrowed->width, clear.narrowed->height);
      now.emplace(w.id, Attempt{w.frame, false});
    } else if (clear.beside) {
      system.set_position(w, *clear.beside);
      now.emplace(w.id, Attempt{w.frame, true});
    }
  }
  // Only windows still under the strip are remembered: one that left it and came back is
  // tried afresh.
  attempts = std::move(now);
}

runtime::Handle<Clearing> Clearing::start(runtime::App& app, runtime::Handle<desktop::Desktop> desktop,
                                          runtime::Handle<settings::Settings> settings) {
  auto handle = app.create<Clearing>([&](Cx&) {
    Clearing c;
    c.desktop = std::move(desktop);
    c.settings = std::move(settings);
    return c;
  });
  // The first pass is armed in a separate update, once the entity exists, using the Context that
  // update provides.
  app.update(handle, [](Clearing& c, Cx& cx) { c.schedule(cx); });
  return handle;
}

void Clearing::schedule(Cx& cx) {
  timer = cx.app().schedule(cx.handle(), period, [](Clearing& c, Cx& cx) {
    auto& app = cx.app();
    // The side is read on every pass, so a change of panel side takes effect at the next pass.
    const bool right =
        app.read(c.settings, [](const settings::Settings& s) { return s.panel_side == platform::Side::Right; });
    app.read(c.desktop, [&](const desktop::Desktop& d) { keep_clear(d, right, c.attempts); });
    // Assigning the new timer to `timer` replaces the one that just fired.
    c.schedule(cx);
  });
}

}  // namespace tovra_core::clearing
