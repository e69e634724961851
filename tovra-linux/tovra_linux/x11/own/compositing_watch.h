#pragma once
// Whether a compositing manager runs, followed live on the backend's connection: a
// compositor owns the selection _NET_WM_CM_S0 while it runs, and XFixes reports every
// change of that selection's owner. Main thread only.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "tovra_linux/x11/connection/connection.h"

namespace tovra_linux::x11 {

// What the running compositor offers the program's translucent windows.
struct Compositing {
  bool active = false;        // window alpha takes effect
  bool blur_offered = false;  // it blurs what lies behind a window that asks
                              // (_KDE_NET_WM_BLUR_BEHIND_REGION announced on the root)
  friend bool operator==(const Compositing&, const Compositing&) = default;
};

class CompositingWatch {
 public:
  // Reads the state (one round trip, two without XFixes reports set up yet) and starts
  // following it. Without XFixes the state is read once and never changes.
  explicit CompositingWatch(Connection& connection);
  ~CompositingWatch();
  CompositingWatch(const CompositingWatch&) = delete;
  CompositingWatch& operator=(const CompositingWatch&) = delete;

  // The state as last learnt.
  Compositing state() const { return state_; }

  // Calls `changed` after each change of the state, until `remove` with the returned id.
  std::uint64_t add(std::function<void()> changed);
  void remove(std::uint64_t id);

 private:
  Compositing read() const;
  void on_event(const xcb_generic_event_t& event);
  void on_idle();

  Connection& connection_;
  xcb_window_t window_ = XCB_WINDOW_NONE;  // receives the reports
  std::optional<std::uint8_t> event_base_;
  std::uint64_t listener_ = 0;
  std::uint64_t idle_ = 0;
  bool stale_ = false;
  Compositing state_;
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, std::function<void()>> listeners_;
};

}  // namespace tovra_linux::x11
