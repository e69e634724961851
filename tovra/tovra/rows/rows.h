#pragma once
// The rows of the edge panel: one per window of a desktop and one per application
// without windows, each a tile with the application's icon, the title, the badge, and
// the actions of a click, a secondary click and hovering.
#include <functional>
#include <optional>
#include <string>

#include "tovra/model.h"
#include "tovra/rows/look.h"
#include "tovra/rows/tile.h"
#include "tovra/theme/design.h"

namespace tovra::rows {

// One row of the panel.
struct PanelRow {
  std::string label;
  std::optional<std::string> badge;
  theme::Design design;
  std::function<void()> press;
  tovra_core::desktop::IconBytes icon;
  std::function<void()> secondary;           // empty: no secondary action
  std::function<void(bool inside)> hover;    // empty: no hover action
  bool is_focused = false;
  bool dimmed = false;
  Side icon_side = Side::Right;

  Look look() const { return Look{badge, label, icon, is_focused, dimmed}; }
};

// The row builder of one panel build.
struct Rows {
  theme::Design design;
  Model model;
  double scale = 1;
  Side icon_side = Side::Right;

  // The row of a window: its title (the application's name when empty); focused when
  // the application is active and this is its focused window; dimmed when minimized or
  // the application is hidden. A click dismisses the preview and focuses the window;
  // hovering rests the preview on it unless the row is current (focused, on a showing
  // desktop, not minimized); a secondary click opens the window menu.
  PanelRow window(const tovra_core::desktop::AppEntry& entry, const tovra_core::platform::Window& window,
                  bool showing) const;

  // The row of an application without windows: its name, dimmed when hidden; a click
  // activates it, a secondary click offers "Quit {name}".
  PanelRow application(const tovra_core::desktop::AppEntry& entry) const;
};

// The tile of a row in a visual state.
Tile template_tile(const Look& look, const theme::Design& design, VisualState state, Side icon_side);

}  // namespace tovra::rows
