// What the panel and the menus do to other applications' windows, applications and
// Spaces. None of these edits the model: it learns the outcome from the next change.
#include <string>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra_core::desktop {

void Desktop::focus(const platform::Window& window) const { system().focus(window); }
void Desktop::activate(const platform::Application& application) const { system().activate(application); }
void Desktop::minimize(const platform::Window& window) const { system().minimize(window); }
void Desktop::unminimize(const platform::Window& window) const { system().unminimize(window); }
void Desktop::close(const platform::Window& window) const { system().close(window); }
void Desktop::leave_fullscreen(const platform::Window& window) const { system().leave_fullscreen(window); }
void Desktop::quit(const platform::Application& application) const { system().quit(application); }

namespace {
void no_shortcut(std::uint64_t id) { diagnose("no shortcut switches to Space " + std::to_string(id)); }
}  // namespace

void Desktop::switch_to(const platform::Space& space, DesktopContext& cx) const {
  // The Space may have gone since the view that offered it was built: ask afresh.
  std::optional<platform::Space> target;
  for (auto& s : system().spaces()) {
    if (s.id == space.id) {
      target = std::move(s);
      break;
    }
  }
  if (!target) {
    diagnose("Space " + std::to_string(space.id) + " is gone");
    return;
  }
  if (system().is_current(*target)) return;
  if (!system().enable_shortcut(*target)) {
    no_shortcut(target->id);
    return;
  }
  // A shortcut that was just turned on needs a moment before the system honours it.
  schedule(cx.app(), cx.handle(), switch_press_delay,
           [target = *target](Desktop& d, DesktopContext&) { d.system().press_shortcut(target); })
      .detach();
}

void Desktop::move_to_space(const platform::Window& window, const platform::Space& space,
                            DesktopContext& cx) const {
  auto held = system().grab(window);
  if (!held) return;
  runtime::App& app = cx.app();
  platform::Platform& platform = system();
  // The window stays held by the pressed pointer while the Space changes under it, and
  // is dropped on the Space shown then. The release happens exactly once, whether or
  // not the shortcut could be pressed.
  app.start_timer(carry_press_delay, [&app, &platform, space, point = *held, weak = cx.weak()] {
       if (!platform.press_shortcut(space)) no_shortcut(space.id);
       app.start_timer(carry_release_delay, [&app, &platform, point, weak] {
            platform.release(point);
            // No notification reports a carried window: the model reads Spaces again.
            if (auto desktop = weak.upgrade()) {
              app.update(*desktop,
                         [](Desktop& d, DesktopContext& cx) { d.apply(platform::Change::space_changed(), cx); });
            }
          })
           .detach();
     })
      .detach();
}

bool Desktop::refresh_badges() {
  badges_ = system().badges();
  bool changed = false;
  for (auto& entry : apps_) {
    auto badge = badge_of(entry, badges_);
    if (badge != entry.badge) {
      entry.badge = std::move(badge);
      changed = true;
    }
  }
  return changed;
}

}  // namespace tovra_core::desktop
