#include "tovra_core/clearing/clearing.h"

#include <algorithm>

namespace tovra_core::clearing {

namespace {

bool contains(const platform::Frame& f, double x, double y) {
  return x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
}

}  // namespace

platform::Frame beside_strip(const platform::Frame& visible, const platform::Frame& screen, bool right) {
  platform::Frame f = visible;
  if (right) {
    f.width = std::max(0.0, std::min(visible.x + visible.width, screen.x + screen.width - strip_width) - visible.x);
  } else {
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
      if (!home || home->display_id != screen.display_id) continue;
      const bool overlaps = f.x < a + strip_width && a < f.x + f.width && f.y < sf.y + sf.height &&
                            sf.y < f.y + f.height;
      if (!overlaps) continue;
      // Narrowed: the part of the window clear of the strip, when it is wide enough.
      const double u = right ? a - f.x : (f.x + f.width) - (a + strip_width);
      if (w.resizable && min_width < u && u < f.width) {
        Clear clear{&w, std::nullopt, Clear::Size{u, f.height}};
        if (!right) clear.origin = platform::Point{a + strip_width, f.y};
        out.push_back(clear);
        continue;
      }
      // Else moved beside the strip, when it still lies on its screen there.
      const double x = right ? a - f.width : a + strip_width;
      if (w.movable && x >= sf.x && x + f.width <= sf.x + sf.width) out.push_back({&w, platform::Point{x, f.y}, std::nullopt});
    }
  }
  return out;
}

void keep_clear(const desktop::Desktop& desktop, bool right, std::map<std::uint32_t, platform::Frame>& written) {
  auto& system = desktop.system();
  std::map<std::uint32_t, platform::Frame> now;
  for (const auto& clear : clears(desktop, right)) {
    const auto& w = *clear.window;
    now[w.id] = w.frame;
    if (auto last = written.find(w.id); last != written.end() && last->second == w.frame) continue;
    if (clear.origin) system.set_position(w, *clear.origin);
    if (clear.size) system.set_size(w, clear.size->width, clear.size->height);
  }
  // Only windows that still need clearing are remembered: one that moved away and back
  // is tried again.
  written = std::move(now);
}

runtime::Handle<Clearing> Clearing::start(runtime::App& app, runtime::Handle<desktop::Desktop> desktop,
                                          runtime::Handle<settings::Settings> settings) {
  auto handle = app.create<Clearing>([&](Cx&) {
    Clearing c;
    c.desktop = std::move(desktop);
    c.settings = std::move(settings);
    return c;
  });
  app.update(handle, [](Clearing& c, Cx& cx) { c.schedule(cx); });
  return handle;
}

void Clearing::schedule(Cx& cx) {
  timer = cx.app().schedule(cx.handle(), period, [](Clearing& c, Cx& cx) {
    auto& app = cx.app();
    const bool right =
        app.read(c.settings, [](const settings::Settings& s) { return s.panel_side == platform::Side::Right; });
    app.read(c.desktop, [&](const desktop::Desktop& d) { keep_clear(d, right, c.written); });
    c.schedule(cx);
  });
}

}  // namespace tovra_core::clearing
