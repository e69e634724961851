#pragma once
// The reveal behaviour of one edge panel: when it opens, closes, tucks away beside a
// full-screen desktop and comes back, with its timers. It knows its window only through
// `PanelWindow`, so the same rules drive the Qt window and the tests' fake.
//
// Shapes: closed (28 wide, opaque), tucking (1 wide, hide timer pending), tucked
// (1 wide, transparent, edge watch every 110 ms), open (250 wide, pointer watch every
// 110 ms), and not permitted (250 wide while the Accessibility permission is missing).
// At most one poll timer (edge watch or pointer watch) and one hide timer exist; a tick
// that finds the state changed ends its chain instead of re-arming.
#include <cstdint>
#include <functional>
#include <optional>

#include "tovra/panel/geometry.h"
#include "tovra_core/platform/screen.h"
#include "tovra_core/runtime/app.h"

namespace tovra::panel {

using tovra_core::runtime::Duration;

// The interval of the edge watch and of the open panel's pointer watch.
inline constexpr Duration poll_interval = tovra_core::runtime::milliseconds(110);
// Consecutive pointer-watch ticks away from the open panel that close it.
inline constexpr std::uint32_t misses_to_close = 2;

// The operations the panel needs of its window.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  // Moves and sizes the window; with a duration the change is animated, ease-in-out.
  virtual void set_frame(const Frame& rect, std::optional<Duration> animation) = 0;
  // Sets the window's opacity, 0 to 1.
  virtual void set_alpha(double alpha) = 0;
};

// The two durations of the reveal, from the theme's Motion (zero with reduced motion).
struct SlideTimes {
  Duration slide_out{};
  Duration slide_in{};
};

// What the panel reads from the rest of the program. Every function is called on the
// main thread, at the moment the rule needs the value.
struct PanelServices {
  // The panel's screen as the desktop model knows it; none when unknown.
  std::function<std::optional<tovra_core::platform::Screen>()> screen;
  // The pointer in global points; none when it cannot be read.
  std::function<std::optional<Point>()> pointer;
  std::function<bool()> accessibility_granted;
  std::function<SlideTimes()> motion;
  // Hides the window preview (closing the panel ends any preview).
  std::function<void()> dismiss_preview;
  // Marks the panel's view for rebuilding (open or closed changed).
  std::function<void()> rebuild;
  // True while a pop-up menu of the program is open. The open panel stays open under
  // its menu, wherever the pointer goes meanwhile. Empty: never.
  std::function<bool()> menu_showing;
};

class EdgePanelState {
 public:
  EdgePanelState(tovra_core::runtime::App& app, std::uint32_t display_id, Layout layout, bool tucked,
                 PanelServices services);
  ~EdgePanelState();
  EdgePanelState(const EdgePanelState&) = delete;
  EdgePanelState& operator=(const EdgePanelState&) = delete;

  // The window the panel moves; null until it exists. Frame and alpha changes without a
  // window are skipped silently.
  void attach(PanelWindow* window) { window_ = window; }

  // --- The operations of the reveal ---------------------------------------------------
  // Each looks up the window and the screen first and does nothing without both.
  void slide_out();
  void slide_in();
  void tuck();
  void hide_after(Duration duration);
  void watch_edge();
  void look_for_pointer();

  // --- Events of the view -------------------------------------------------------------
  // The pointer entered the panel window: opens it.
  void pointer_entered();
  // The pointer left the panel window: closes it at once when the pointer is away from
  // the open rectangle (widened by a point); a missing pointer location is left to the
  // pointer watch.
  void pointer_left();
  // The content's laid-out height; changes under half a point are ignored, others set
  // the frame at once for the current shape.
  void content_height_reported(double height);
  // The first time the view's dependencies are read: tucks when the screen shows a
  // full-screen desktop. Later calls do nothing.
  void dependencies_changed();
  // A rebuild by the parent with a new layout and tucked flag. Also follows a change of
  // the screen's visible frame by moving the window, at once, to the same shape.
  void configure(Layout layout, bool tucked);

  // --- Inspection -----------------------------------------------------------------------
  bool open() const { return open_; }
  bool tucked() const { return tucked_; }
  Layout layout() const { return layout_; }
  double content_height() const { return content_height_; }
  std::uint32_t miss_count() const { return miss_count_; }
  std::uint32_t display_id() const { return display_id_; }
  bool polling() const { return poll_timer_.has_value(); }
  bool hiding() const { return hide_timer_.has_value(); }
  // The width the current shape asks for: 250 open or without permission, 1 tucked,
  // else 28.
  double wanted_width() const;

 private:
  struct Target {
    PanelWindow* window;
    tovra_core::platform::Screen screen;
  };
  std::optional<Target> window_and_screen() const;
  void set_frame(const Target& target, double width, Duration animation);

  tovra_core::runtime::App& app_;
  PanelServices services_;
  PanelWindow* window_ = nullptr;
  std::optional<tovra_core::runtime::Timer> poll_timer_;
  std::optional<tovra_core::runtime::Timer> hide_timer_;
  double content_height_ = initial_content_height;
  std::uint32_t display_id_;
  std::uint32_t miss_count_ = 0;
  Layout layout_;
  bool open_ = false;
  bool tucked_;
  bool started_ = false;
  std::optional<Frame> last_visible_;
};

}  // namespace tovra::panel
