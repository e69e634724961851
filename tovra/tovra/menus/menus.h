#pragma once
// The program's three pop-up menus: the application menu of the panel header, the
// window menu of a window row, and the quit item of an application row. Each `build_`
// function reads the entities once and returns the menu; the others build and show it.
#include "tovra/menus/menu.h"
#include "tovra/model.h"

namespace tovra::menus {

// "Launch at Login" (checked when on), "Refresh", then — while Screen Recording is
// missing — a separator and "Show Window Previews…", a separator, "Download Tovra 2
// {version}…" when a newer version is known, "Settings…", a separator, "Quit Tovra".
Menu build_tovra_menu(const Model& model);
void tovra_menu(const Model& model);

// "Close"; "Leave Full Screen" for a full-screen window, else "Restore" when minimized,
// else "Minimize"; a separator; the application's quit item; then, when the window is
// not full screen and its centre lies on a screen, a separator and "Move to Desktop N"
// for every desktop of that screen the window is not on.
Menu build_window_menu(const Model& model, const tovra_core::platform::Window& window,
                       const tovra_core::platform::Application& application);
void window_menu(const Model& model, const tovra_core::platform::Window& window,
                 const tovra_core::platform::Application& application);

// Appends "Quit {name}", which quits a copy of the application.
void quit_item(Menu& menu, const Model& model, const tovra_core::platform::Application& application);
// The one-item menu of an application row.
void application_menu(const Model& model, const tovra_core::platform::Application& application);

// The label of the move item for a desktop: "Move to Desktop " and its number counted
// from 1, or "Move to Desktop" alone when it has no index.
std::string move_label(const tovra_core::platform::Space& space);

}  // namespace tovra::menus
