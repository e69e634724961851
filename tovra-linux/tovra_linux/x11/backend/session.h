#pragma once
// The desktop side of the Linux backend on one X connection: it keeps a cached snapshot
// of the desktop (dropped on every desktop event), follows the client list, works out
// what each batch of events means (a Notice) and answers the model's desktop calls.
//
// Main thread only. Every read gives empty or absent values when the server does not
// answer; no call blocks longer than one pipelined round trip.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/applications/desktop_entry.h"
#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/notice.h"
#include "tovra_linux/x11/clients/own_windows.h"
#include "tovra_linux/x11/clients/snapshot.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/screens/monitors.h"

namespace tovra_linux::x11 {

namespace platform = tovra_core::platform;

class Session {
 public:
  // Takes over a connection; `own_pid` is this process, whose windows (those created on
  // any of its X connections, see OwnWindows) are never listed.
  Session(std::unique_ptr<Connection> connection, std::int32_t own_pid);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Connection& connection() { return *connection_; }
  std::int32_t own_pid() const { return own_pid_; }

  // The desktop as of the last event: re-read after any event that may change it.
  const Snapshot& snapshot();
  // The monitors, re-read after RandR changes. Never empty.
  const std::vector<Monitor>& monitors();
  // Drops every cached read (also done by events).
  void invalidate();

  // The group pid of a tracked client, absent for one we never saw.
  std::optional<std::int32_t> pid_of(xcb_window_t window) const;
  // Calls `observer` with the meaning of every batch of events that meant something.
  std::uint64_t add_observer(std::function<void(const Notice&)> observer);
  void remove_observer(std::uint64_t id);

  // --- Screens and Spaces ---
  std::vector<platform::Screen> screens();
  std::optional<platform::Point> pointer_location();
  std::vector<platform::Space> spaces();
  std::uint64_t current_space(const std::string& display);
  bool is_current(const platform::Space& space);
  bool enable_shortcut(const platform::Space& space);
  bool press_shortcut(const platform::Space& space);

  // --- Applications and windows ---
  std::vector<platform::Application> running_applications();
  std::vector<platform::Window> listed_windows(std::int32_t pid);
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid);
  platform::WindowIds window_ids_by_process();
  std::optional<std::uint32_t> window_at(platform::Point point);
  std::optional<platform::Bytes> icon_png(const platform::Application& application, int size);
  // The desktop entry of an id ("xterm"), for the badges; null when unknown.
  const DesktopEntry* entry(const std::string& id);

  // --- Window operations ---
  bool refresh(platform::Window& window);
  void refresh_spaces(platform::Window& window);
  void set_position(const platform::Window& window, platform::Point origin);
  void set_size(const platform::Window& window, double width, double height);
  void minimize(const platform::Window& window);
  void unminimize(const platform::Window& window);
  void leave_fullscreen(const platform::Window& window);
  void close(const platform::Window& window);
  void focus(const platform::Window& window);
  std::optional<platform::Point> grab(const platform::Window& window);
  void release(platform::Point point);
  void activate(const platform::Application& application);
  void quit(const platform::Application& application);

 private:
  struct Placement {
    platform::Frame target;
    bool position = false;
    bool size = false;
    bool corrected = false;
  };

  void on_event(const xcb_generic_event_t& event);
  void on_idle();
  void follow_client_list();
  void select_client_events(xcb_window_t window);
  void confirm_placement(xcb_window_t window);
  void send_moveresize(xcb_window_t window, const platform::Frame& outer, const Client& client, bool position,
                       bool size);
  void switch_desktop(std::uint32_t desktop);
  void activate_window(xcb_window_t window);
  platform::Window to_window(const Client& client, const Snapshot& snapshot);
  const DesktopEntries& entries();
  const DesktopEntry* entry_of(const Client& client);
  std::optional<Client> read_one(xcb_window_t window);
  // The application of a client (see Grouper).
  std::int32_t group_of(const Client& client);
  // The applications of the current snapshot.
  std::vector<AppGroup> groups();

  // True for a window of this program (never listed, never a target).
  bool is_own(const Client& client) const { return own_.owns(client.id, client.pid); }

  std::unique_ptr<Connection> connection_;
  std::int32_t own_pid_;
  OwnWindows own_;
  std::uint64_t listener_ = 0;
  std::uint64_t idle_ = 0;
  std::optional<Snapshot> snapshot_;
  std::optional<std::vector<Monitor>> monitors_;
  std::unique_ptr<DesktopEntries> entries_;
  struct Tracked {
    Client client;       // as first read
    std::int32_t group;  // its application's pid
  };
  std::map<xcb_window_t, Tracked> tracked_;  // the clients we follow
  Grouper grouper_;
  xcb_window_t active_ = XCB_WINDOW_NONE;
  bool any_fullscreen_ = false;                   // as of the last snapshot
  Notice pending_;
  bool client_list_dirty_ = false;
  bool active_dirty_ = false;
  std::map<xcb_window_t, Placement> placements_;
  std::map<xcb_window_t, xcb_window_t> frame_clients_;  // window manager frame -> its client (window_at)
  std::optional<xcb_window_t> carried_;
  std::uint64_t next_observer_ = 1;
  std::map<std::uint64_t, std::function<void(const Notice&)>> observers_;
};

}  // namespace tovra_linux::x11
