#pragma once
// The two overlay windows of the ring gesture: the ring, shown where the ring chord was
// pressed for as long as it is held, and the target, laid over the frame the window
// will take on release. Both are opened once, hidden, and kept for the program's life;
// they let the pointer through, stay above every other window, never take the focus
// and ignore close requests.
#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tovra/model.h"
#include "tovra/host/host_window.h"
#include "tovra_core/platform/geometry.h"
#include "tovra_core/runtime/subscription.h"

namespace tovra::windows {

inline constexpr const char* target_title = "Tovra Target";
inline constexpr const char* ring_title = "Tovra Ring";
// No frame, never activated, on every desktop, no shadow, hidden at creation, above
// other windows, transparent.
inline constexpr WindowAttributes overlay_attributes{false, false, false, true, false, false, true, true};
inline constexpr QSize target_size{400, 300};
inline constexpr QSize ring_size{220, 220};
// Half the ring window's side: the ring is centred on the press point.
inline constexpr double ring_half = 110;

// What the window host keeps of the overlays.
struct OverlayState {
  QPointer<HostWindow> target_window;  // null until it opens
  QPointer<HostWindow> ring_window;    // null until it opens
  bool ring_shown = false;
  bool target_shown = false;
  std::optional<tovra_core::platform::Frame> last_target;
};

// Shows, moves and hides the overlays for the grab now. The ring is placed once per
// hold, centred on its start pointer, and brought to the front on every change; the
// target is placed at once when it appears, glides when the frame changes (the motion
// table's target glide: 80 ms, none with reduced motion) and is left alone when it does
// not. Windows that are absent or closed are skipped.
void follow_hold(OverlayState& state, const Model& model);

class Overlays {
 public:
  // Requests the target window, then the ring window; each is set up by `open_overlay`
  // when it arrives. Follows the Grab from then on.
  explicit Overlays(Model model);
  // Closes both windows.
  ~Overlays();
  Overlays(const Overlays&) = delete;
  Overlays& operator=(const Overlays&) = delete;

  const OverlayState& state() const { return state_; }

 private:
  // Requests one overlay window; when it arrives, ignores its close requests, lets the
  // pointer through, raises it above other windows, gives it its content, stores it in
  // `slot` and follows the hold. A window that cannot be made is reported as "tovra:
  // overlay window: " and the error; the gesture works on without it.
  void open_overlay(std::string title, QSize size, std::function<void(HostWindow*)> content,
                    QPointer<HostWindow> OverlayState::*slot);

  Model model_;
  OverlayState state_;
  std::vector<tovra_core::runtime::Task> requests_;
  tovra_core::runtime::Subscription grab_changed_;
  std::shared_ptr<Overlays*> self_;
};

}  // namespace tovra::windows
