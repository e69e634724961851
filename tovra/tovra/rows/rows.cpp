/*
 * Rows builds a PanelRow for each window or windowless application. Each row copies the entry's
 * label, badge and icon along with the builder's design and icon side. It also gets press, hover
 * and secondary callbacks that capture a copy of the model. template_tile turns a row's Look into
 * a Tile through the rules of look.cpp.
 */
#include "tovra/rows/rows.h"

#include "tovra/menus/menus.h"

namespace tovra::rows {

using tovra_core::desktop::AppEntry;
using tovra_core::desktop::Desktop;
using tovra_core::platform::Window;
using tovra_core::runtime::App;

namespace {
constexpr int label_weight = 400;
}  // namespace

PanelRow Rows::window(const AppEntry& entry, const Window& window, bool showing) const {
  PanelRow row;
  row.label = window.title.empty() ? entry.application.name : window.title;
  row.badge = entry.badge;
  row.icon = entry.icon;
  row.design = design;
  row.icon_side = icon_side;
  // entry.focused is tested before it is dereferenced. A window counts as focused only if its
  // application is active and its id matches.
  row.is_focused = entry.application.active && entry.focused && *entry.focused == window.id;
  row.dimmed = window.minimized || entry.application.hidden;
  // Only hover reads this: hovering the current row does not rest the preview on it.
  const bool current = row.is_focused && showing && !window.minimized;

  // A copy of the model goes into each callback, so none of them refers back to this Rows object.
  const Model m = model;
  row.press = [m, window] {
    // dismiss_preview may be empty, so it is called only when set.
    if (m.dismiss_preview) m.dismiss_preview();
    m.app->read(m.desktop, [&](const Desktop& d) { d.focus(window); });
  };
  // The scale is captured as it stands when the row is built.
  row.hover = [m, window, current, scale = scale](bool inside) {
    if (!m.rest_on) return;
    // Entering a row that is not current rests the preview on its window. Leaving any row, or
    // entering the current one, clears the preview with nullopt.
    if (inside && !current) {
      m.rest_on(window, scale);
    } else {
      m.rest_on(std::nullopt, scale);
    }
  };
  row.secondary = [m, window, application = entry.application] { menus::window_menu(m, window, application); };
  return row;
}

PanelRow Rows::application(const AppEntry& entry) const {
  PanelRow row;
  row.label = entry.application.name;
  row.badge = entry.badge;
  row.icon = entry.icon;
  row.design = design;
  row.icon_side = icon_side;
  row.dimmed = entry.application.hidden;
  const Model m = model;
  // The application is copied into the callback at build time.
  row.press = [m, application = entry.application] {
    m.app->read(m.desktop, [&](const Desktop& d) { d.activate(application); });
  };
  row.secondary = [m, application = entry.application] { menus::application_menu(m, application); };
  return row;
}

Tile template_tile(const Look& look, const theme::Design& design, VisualState state, Side icon_side) {
  Tile tile;
  tile.label = look.label;
  // The label weight is 400, and the colour and size come from label_color and label_size.
  tile.label_style = design.palette.text(label_weight, label_color(look, design), label_size);
  tile.background = row_background(look.is_focused, state, design);
  tile.curve = tile_curve(design.motion);
  tile.icon_side = icon_side;
  tile.icon.image = look.icon;
  tile.icon.ring = ring_color(look, design);
  tile.icon.ring_duration = design.motion.ring;
  tile.icon.opacity = icon_opacity(look);
  tile.icon.dim_duration = design.motion.dim;
  tile.icon.badge = badge_of(look.badge);
  tile.icon.badge_fill = design.palette.badge;
  tile.icon.badge_text = design.palette.on_accent;
  return tile;
}

}  // namespace tovra::rows
