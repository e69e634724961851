#pragma once
// The preview window: created once, hidden, with the window host; laid exactly over the
// shown window's frame while a preview shows, and hidden again when none does.
//
// It is never activated, lets every pointer event through to what lies below, stays
// above ordinary windows (but below the panels), is on every desktop and out of task
// bars, and has a rounded backdrop of radius 10 behind its PreviewContent.
#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>
#include <optional>

#include "tovra/model.h"
#include "tovra/host/host_window.h"

namespace tovra::windows {

// The preview window's title and size at creation.
inline constexpr const char* preview_title = "Tovra Preview";
inline constexpr QSize preview_initial_size{400, 300};
inline constexpr double preview_backdrop_radius = 10;
// The preview window's attributes: no frame, never activated, on every desktop, no
// shadow, hidden at creation, above ordinary windows, transparent.
inline constexpr WindowAttributes preview_attributes{false, false, false, true, false, false, true, true};

// The preview window as the host keeps it: the window once it has opened, and where it
// is placed (empty: hidden).
struct PreviewWindow {
  QPointer<HostWindow> window;
  std::optional<QRect> placed;
  QPointer<QPropertyAnimation> glide;
  tovra_core::runtime::Task request;
};

// Requests the preview window. When it arrives: lets the pointer through, installs the
// rounded backdrop and the PreviewContent, stores the window in `preview` and follows
// the Previews entity. When it cannot be made: writes "tovra: preview window: " and the
// reason, and no preview is ever shown. `preview` must outlive its `request` task.
void open_preview(const Model& model, PreviewWindow& preview);

// Brings the window in line with the Previews entity:
// - nothing shown, or a shown window without a picture: hides a shown window;
// - shown and placed: glides to the window's frame when it differs (the motion table's
//   preview glide: 140 ms, none with reduced motion);
// - shown and hidden: puts the window at the frame at once and fades it in on the next
//   turn (the preview fade, 120 ms), if it is still placed there.
// Does nothing before the window has opened.
void follow_preview(const Model& model, PreviewWindow& preview);

// Closes the preview window, if it opened.
void close_preview(PreviewWindow& preview);

}  // namespace tovra::windows
