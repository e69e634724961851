#pragma once
// The material behind the content of the panel and preview windows: a rounded,
// translucent surface painted by the program, with the compositor's blur-behind hint
// where a compositor runs, and an opaque surface cut to the rounded shape where none
// does (X11 ignores window alpha without a compositor). It follows a compositor
// starting or stopping while the window is open.
#include <QWidget>

#include "tovra_core/platform/geometry.h"

namespace tovra::backdrop {

// The edge a backdrop is laid against.
enum class Edge { Left = 0, Right = 1, Rounded = 2 };

// For a panel window at the given screen edge: the surface reaches `radius` beyond the
// window's edge on that side, so only the corners that face into the screen show
// rounded. Returns false, changing nothing, when `window` is not a live top-level
// widget.
bool install_backdrop(QWidget* window, tovra_core::platform::Side side, double radius);

// For a free-standing window: all four corners rounded, the surface matching the
// window exactly.
bool install_rounded_backdrop(QWidget* window, double radius);

// The shared step of both: installs the surface for the edge selector. The surface is
// the lowest child of the window and follows its size for the window's life.
bool install(QWidget* window, Edge edge, double radius);

// The backdrop's rectangle inside a window of the given size.
QRectF surface_rect(QSizeF window, Edge edge, double radius);

// The material's alpha (0-255) for what the compositor offers: opaque without one;
// 0.84 where it blurs what lies behind, so the material reads as frosted glass; 0.96
// where it only blends, since unblurred windows behind would show through the rows.
int material_alpha(bool compositing, bool blur_offered);

}  // namespace tovra::backdrop
