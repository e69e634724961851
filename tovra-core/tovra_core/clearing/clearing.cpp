#include "tovra_core/clearing/clearing.h"

namespace tovra_core::clearing {

namespace {

bool contains(const platform::Frame& f, double x, double y) {
  return x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
}

}  // namespace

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
      const double u = right ? a - f.x : (f.x + f.width) - (a + strip_width);
      if (!(min_width < u && u < f.width)) continue;
      Clear clear{&w, std::nullopt, u, f.height};
      if (!right) clear.origin = platform::Point{a + strip_width, f.y};
      out.push_back(clear);
    }
  }
  return out;
}

void keep_clear(const desktop::Desktop& desktop, bool right) {
  auto& system = desktop.system();
  for (const auto& clear : clears(desktop, right)) {
    if (clear.origin) system.set_position(*clear.window, *clear.origin);
    system.set_size(*clear.window, clear.width, clear.height);
  }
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
    app.read(c.desktop, [right](const desktop::Desktop& d) { keep_clear(d, right); });
    c.schedule(cx);
  });
}

}  // namespace tovra_core::clearing
