/*
 * Turns a configuration and a phase into canvas geometry. window_percent mixes the start window
 * towards an end, which is either a zone's rectangle for the ring or the start plus per-demo
 * offsets. window_rect scales that per-cent frame to points. pointer_at places the pointer from
 * the phase, often on the window rectangle from window_rect, and panel_layer lays out the
 * miniature panel from the panel demo's progress.
 */
#include "tovra/settings/illustration/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovra::settings::illustration {

using tovra_core::settings::PanelReveal;
using tovra_core::settings::ResizeCorner;
using tovra_core::zone::Zone;
using tovra_core::platform::Side;

namespace {

// Linear interpolation: p = 0 gives a and p = 1 gives b.
double mix(double a, double b, double p) { return a + (b - a) * p; }

// The offsets (dx, dy, dw, dh), in per cent, that a full placement adds to the start.
Frame offsets(const Configuration& config) {
  switch (config.demo.kind()) {
    case DemoKind::Preview: return {-14, -2, 0, 8};
    // With stays, the right edge ends at 21 + 21 + 55 = 97, the usable area's edge; otherwise it
    // ends at 21 + 43 + 55 = 119, beyond the canvas.
    case DemoKind::Move: return {config.stays ? 21.0 : 43.0, 8, 0, 0};
    case DemoKind::Resize:
      // x and width change by opposite amounts, as do y and height, so the top-left corner moves
      // while the right edge stays at 76 and the bottom at 77.
      if (config.corner == ResizeCorner::Nearest) return {-15, -14, 15, 14};
      // The top-left corner stays at (21, 28); with stays the width grows to 55 + 21 = 76, so the
      // window ends at 97.
      return {0, 0, config.stays ? 21.0 : 36.0, 16};
    default: return {0, 0, 0, 0};
  }
}

}  // namespace

Frame zone_percent(Zone zone) {
  switch (zone) {
    case Zone::Fill: return {3, 10, 94, 86};
    case Zone::Centred: return {12.4, 18.6, 75.2, 68.8};
    case Zone::LeftHalf: return {3, 10, 47, 86};
    case Zone::RightHalf: return {50, 10, 47, 86};
    case Zone::TopHalf: return {3, 10, 94, 43};
    case Zone::BottomHalf: return {3, 53, 94, 43};
    case Zone::TopLeft: return {3, 10, 47, 43};
    case Zone::TopRight: return {50, 10, 47, 43};
    case Zone::BottomLeft: return {3, 53, 47, 43};
    case Zone::BottomRight: return {50, 53, 47, 43};
  }
  // Reached only for a Zone value that none of the cases above names.
  return start_window;
}

Frame window_percent(const Configuration& config, double placement) {
  // A configuration that is off stays at the start frame whatever the placement.
  const double p = config.enabled ? placement : 0;
  if (config.demo.kind() == DemoKind::Ring) {
    if (!config.zone) return start_window;
    const Frame end = zone_percent(*config.zone);
    // Example: the ring to LeftHalf at p = 0.5 gives x = mix(21, 3, 0.5) = 12 and width = mix(55,
    // 47, 0.5) = 51.
    return {mix(start_window.x, end.x, p), mix(start_window.y, end.y, p), mix(start_window.width, end.width, p),
            mix(start_window.height, end.height, p)};
  }
  const Frame d = offsets(config);
  return {start_window.x + d.x * p, start_window.y + d.y * p, start_window.width + d.width * p,
          start_window.height + d.height * p};
}

Frame window_rect(const Configuration& config, double placement, double w, double h) {
  const Frame r = window_percent(config, placement);
  // Example: on a 200 × 100 canvas the start window {21, 28, 55, 49} becomes (42, 28, 110, 49).
  return {r.x / 100 * w, r.y / 100 * h, r.width / 100 * w, r.height / 100 * h};
}

std::optional<Point> pointer_at(const Configuration& config, const Phase& phase, double t, double w, double h) {
  if (!config.enabled) return std::nullopt;
  const bool left = config.side == Side::Left;
  switch (config.demo.kind()) {
    case DemoKind::Ring: {
      // The demo's value serves as a direction index. Each step turns 45°, and the −90 points
      // index 0 upwards because y grows downwards; index 2 points right. The radius grows to 30
      // points with travel.
      const double index = static_cast<double>(config.demo.value);
      const double angle = (index * 45 - 90) * std::numbers::pi / 180;
      return Point{w / 2 + 30 * phase.travel * std::cos(angle), h / 2 + 30 * phase.travel * std::sin(angle)};
    }
    // The pointer sits at the panel's screen edge: 8 points in from the left, or 14 in from the
    // right, at 47 % of the height.
    case DemoKind::Panel: return Point{left ? 8 : w - 14, 0.47 * h};
    case DemoKind::Preview:
      // The pointer starts 0.3·h lower and eases up over the first 20 % of the run, then moves
      // down 25 points with travel. With h = 100 at t = 0, y = 32 + 6 + 30 = 68.
      return Point{(left ? 0.2 : 0.8) * w, 0.32 * h + 6 + 25 * phase.travel + 0.3 * h * (1 - ease(t / 0.2))};
    case DemoKind::Move: {
      const Frame r = window_rect(config, phase.placement, w, h);
      // The pointer holds the window at 65 % of its width and half its height, so it moves with
      // the window.
      return Point{r.x + 0.65 * r.width, r.y + 0.5 * r.height};
    }
    case DemoKind::Resize: {
      const Frame r = window_rect(config, phase.placement, w, h);
      // Nearest grabs the top-left corner, the one that the offsets move; otherwise the pointer
      // sits 3 points inside the bottom-right corner.
      if (config.corner == ResizeCorner::Nearest) return Point{r.x, r.y};
      return Point{r.x + r.width - 3, r.y + r.height - 3};
    }
  }
  // Any other demo kind has no pointer.
  return std::nullopt;
}

PanelLayer panel_layer(const Configuration& config, double w, double h, double progress) {
  const double open = 0.4 * w;
  // In the panel demo the width runs from 20 points at progress 0 to 40 % of w at 1; with w = 200
  // and progress 0.5 it is 20 + 60 · 0.5 = 50. Every other demo shows the panel fully open.
  const double e = config.demo.kind() == DemoKind::Panel ? 20 + (open - 20) * progress : open;
  const bool left = config.side == Side::Left;
  const bool slide = config.reveal == PanelReveal::Slide;
  PanelLayer layer;
  // The frame lies against the left edge or flush with the right one, starts at 25 % of the height
  // and is 64 % tall.
  layer.frame = {left ? 0 : w - e, 0.25 * h, e, 0.64 * h};
  layer.content_width = slide ? open : e;
  // When the panel slides from the left, the content keeps its full width and starts open − e left
  // of the frame. With open 80 and e 50, content_x is −30, so the content appears to slide out.
  layer.content_x = layer.frame.x - ((slide && left) ? open - e : 0);
  // The tiles stay at the screen edge: on the right of the content when the content is
  // anchored at the left screen edge and slides, or when it unfolds from the right edge.
  const bool tile_at_end = (slide && left) || (!slide && !left);
  for (std::size_t i = 0; i < layer.rows.size(); ++i) {
    PanelRow& row = layer.rows[i];
    // The rows are 25 points apart, and the first one is 7 % of h below the frame's top.
    row.top = layer.frame.y + 0.07 * h + 25 * static_cast<double>(i);
    row.tile_x = tile_at_end ? layer.content_width - 17 : 5;
    row.title_x = tile_at_end ? 9 : 24;
    // The width is clamped at 0 while the content is narrower than 35 points.
    row.title_width = std::max(0.0, layer.content_width - 35);
  }
  return layer;
}

}  // namespace tovra::settings::illustration
