#pragma once
// The illustration's geometry as plain values: the window's rectangle for each demo, the
// pointer, and the miniature panel. Rectangles are in points of a canvas w × h with y
// growing downwards, unless they say per cent.
#include <array>
#include <optional>

#include "tovra/settings/illustration/phase.h"
#include "tovra_core/platform/geometry.h"

namespace tovra::settings::illustration {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;

// The window's rectangle before anything moves, in per cent of the canvas.
inline constexpr Frame start_window{21, 28, 55, 49};

// The place of a zone on the miniature desktop, in per cent of the canvas: the usable
// area runs from (3, 10) to (97, 96), below the menu band.
Frame zone_percent(tovra_core::zone::Zone zone);

// The window's rectangle in per cent of the canvas at a placement progress (0..1; 0
// when the configuration is off). A ring with no zone leaves the window where it is.
Frame window_percent(const Configuration& config, double placement);

// The same in points of a canvas w × h.
Frame window_rect(const Configuration& config, double placement, double w, double h);

// The pointer's tip at t with its phase, or absent when the configuration is off.
std::optional<Point> pointer_at(const Configuration& config, const Phase& phase, double t, double w, double h);

// One row of the miniature panel: the tile's left edge and the title's left edge and
// width, relative to the content's left side; its top relative to the canvas.
struct PanelRow {
  double tile_x = 0;
  double title_x = 0;
  double title_width = 0;
  double top = 0;
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};

// The miniature panel on a canvas w × h: its frame, where its content starts (may lie
// left of the panel in the sliding style) and how wide the content is, and its three
// rows ("Notes", "Safari", "Finder"). `progress` is the opening progress of the panel
// demo (the preview demo shows it open).
struct PanelLayer {
  Frame frame;
  double content_x = 0;
  double content_width = 0;
  std::array<PanelRow, 3> rows{};
  friend bool operator==(const PanelLayer&, const PanelLayer&) = default;
};

PanelLayer panel_layer(const Configuration& config, double w, double h, double progress);

}  // namespace tovra::settings::illustration
