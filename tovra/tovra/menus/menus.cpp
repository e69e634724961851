/*
 * Builds the program's three pop-up menus from the entities through the `App`. Each build function
 * reads what it needs once, then adds items whose actions capture entity handles and copies of the
 * shown windows, spaces and applications. Changes run through `app.update`. Window and application
 * commands such as close, minimize and quit run through `app.read`, as `Desktop` offers them on a
 * const reference. `tovra_menu`, `window_menu` and `application_menu` build and then show the menu
 * at once.
 */
#include "tovra/menus/menus.h"

#include <algorithm>

#include "tovra/words/translation.h"

namespace tovra::menus {

using tovra_core::desktop::Desktop;
using tovra_core::permissions::Permission;
using tovra_core::permissions::Permissions;
using tovra_core::platform::Application;
using tovra_core::platform::Space;
using tovra_core::platform::Window;
using tovra_core::runtime::App;
using tovra_core::settings::Settings;

Menu build_tovra_menu(const Model& model) {
  App& app = *model.app;
  // The three reads are made before any item is added, so the check mark and the optional items
  // match the state at opening.
  const bool launches = app.read(model.settings, [](const Settings& s) { return s.launches_at_login; });
  const bool recording = app.read(model.permissions, [](const Permissions& p) { return p.screen_recording_granted; });
  // `updates` may be empty; then no version is known and the download item is left out.
  const auto latest = model.updates ? app.read(model.updates, [](const tovra_core::updates::Updates& u) { return u.latest; })
                                    : std::nullopt;

  Menu menu;
  menu.item(
      words::local("tovra::menus", "Launch at Login"),
      [settings = model.settings, platform = model.platform, on = !launches](App& app) {
        auto error = app.update(settings, [&](Settings& s, Settings::Cx& cx) {
          return s.set_launches_at_login(cx, *platform, on);
        });
        // A failure is reported only when the update returns an error.
        if (error) tovra_core::settings::report_login_failure(*error);
      },
      launches);
  menu.item(words::local("tovra::menus", "Refresh"), [desktop = model.desktop](App& app) {
    app.update(desktop, [](Desktop& d, tovra_core::desktop::DesktopContext& cx) { d.refresh(cx); });
  });
  // The previews item appears only while the Screen Recording permission is not granted.
  if (!recording) {
    menu.separator();
    menu.item(words::local("tovra::menus", "Show Window Previews\u2026"), [permissions = model.permissions](App& app) {
      app.update(permissions, [](Permissions& p, Permissions::Cx& cx) { p.request(Permission::ScreenRecording, cx); });
    });
  }
  menu.separator();
  if (latest) {
    menu.item(words::fill(words::qlocal("tovra::menus", "Download Tovra 2 %1\u2026"), *latest),
              [updates = model.updates](App& app) {
                app.update(updates, [](tovra_core::updates::Updates& u, tovra_core::updates::Updates::Cx& cx) {
                  u.download(cx);
                });
              });
  }
  menu.item(words::local("tovra::menus", "Settings\u2026"), [settings = model.settings](App& app) {
    app.update(settings, [](Settings& s, Settings::Cx& cx) { s.request_window(cx); });
  });
  menu.separator();
  // The quit action stops the event loop with exit code 0.
  menu.item(words::local("tovra::menus", "Quit Tovra"), [](App& app) { app.loop().quit(0); });
  return menu;
}

void tovra_menu(const Model& model) { build_tovra_menu(model).show(*model.app); }

std::string move_label(const Space& space) {
  if (!space.index) return words::local("tovra::menus", "Move to Desktop");
  // The shown number counts from 1: index 0 gives "Move to Desktop 1".
  return words::fill(words::qlocal("tovra::menus", "Move to Desktop %1"), std::to_string(*space.index + 1));
}

void quit_item(Menu& menu, const Model& model, const Application& application) {
  menu.item(words::fill(words::qlocal("tovra::menus", "Quit %1"), application.name),
            [desktop = model.desktop, application](App& app) {
              app.read(desktop, [&](const Desktop& d) { d.quit(application); });
            });
}

Menu build_window_menu(const Model& model, const Window& window, const Application& application) {
  Menu menu;
  const auto desktop = model.desktop;
  menu.item(words::local("tovra::menus", "Close"),
            [desktop, window](App& app) { app.read(desktop, [&](const Desktop& d) { d.close(window); }); });
  // Full screen is checked first, so a window that is both full screen and minimized is offered
  // "Leave Full Screen".
  if (window.fullscreen) {
    menu.item(words::local("tovra::menus", "Leave Full Screen"), [desktop, window](App& app) {
      app.read(desktop, [&](const Desktop& d) { d.leave_fullscreen(window); });
    });
  } else if (window.minimized) {
    menu.item(words::local("tovra::menus", "Restore"),
              [desktop, window](App& app) { app.read(desktop, [&](const Desktop& d) { d.unminimize(window); }); });
  } else {
    menu.item(words::local("tovra::menus", "Minimize"),
              [desktop, window](App& app) { app.read(desktop, [&](const Desktop& d) { d.minimize(window); }); });
  }
  menu.separator();
  quit_item(menu, model, application);

  std::vector<Space> targets;
  // Full-screen windows get no move targets at all.
  if (!window.fullscreen) {
    model.app->read(desktop, [&](const Desktop& d) {
      const auto screen = d.screen_of(window);
      // When the window lies on no screen, no targets are collected.
      if (!screen) return;
      for (const Space& space : d.desktops_of(screen->uuid)) {
        // Desktops already holding the window, matched by `space.id` against `window.spaces`, are
        // left out.
        if (std::find(window.spaces.begin(), window.spaces.end(), space.id) == window.spaces.end()) {
          targets.push_back(space);
        }
      }
    });
  }
  // The separator is added only when at least one move target exists.
  if (!targets.empty()) {
    menu.separator();
    for (const Space& space : targets) {
      menu.item(move_label(space), [desktop, window, space](App& app) {
        app.update(desktop, [&](Desktop& d, tovra_core::desktop::DesktopContext& cx) { d.move_to_space(window, space, cx); });
      });
    }
  }
  return menu;
}

void window_menu(const Model& model, const Window& window, const Application& application) {
  build_window_menu(model, window, application).show(*model.app);
}

void application_menu(const Model& model, const Application& application) {
  Menu menu;
  quit_item(menu, model, application);
  // `show` is rvalue-qualified, so the menu is moved into the call.
  std::move(menu).show(*model.app);
}

}  // namespace tovra::menus
