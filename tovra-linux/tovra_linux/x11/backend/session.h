#pragma once
// The desktop side of the Linux backend on one X connection: it keeps one record of every
// managed client, kept current by the events themselves: a property change reads that
// property (one request, sent after the batch of events, its reply applied when it
// arrives, never waited for), a move reported by the window manager sets the place from
// the event. It re-reads the root's part of the desktop after it changes (the same way:
// asked for after the batch, applied when the replies arrive), follows the client list,
// reports what changed as the model's Change values (a change of a record once the new
// value is in it) and answers the model's desktop calls from the records.
//
// Main thread only. Every read gives empty or absent values when the server does not
// answer; no call blocks longer than one pipelined round trip. On the change path the
// only wait is the first read of ids new to the client list (whether each is a client,
// then the first sweep of the new clients: one pipelined sweep each); their second sweep
// (see Client) is applied as its replies arrive.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/applications/desktop_entry.h"
#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/awesome_remote.h"
#include "tovra_linux/x11/clients/own_windows.h"
#include "tovra_linux/x11/clients/snapshot.h"
#include "tovra_linux/x11/clients/unmanaged_windows.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/icons/xsettings.h"
#include "tovra_linux/x11/properties/properties.h"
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

  // The desktop as the records hold it, with every read that has arrived applied (none is
  // waited for); after `invalidate`, the whole desktop read again.
  const Snapshot& snapshot();
  // The monitors, re-read after RandR changes. Never empty.
  const std::vector<Monitor>& monitors();
  // Forgets every cached read: the next read takes the whole desktop from the server
  // (each record's second sweep is then on its way; until it is in, a record keeps the
  // rest it had).
  void invalidate();
  // True while reads of client records are on their way: a second sweep, or fields that
  // events made stale.
  bool reading() const { return reads_.waiting() || !rest_owed_.empty(); }

  // The group pid of a tracked client, absent for one we never saw.
  std::optional<std::int32_t> pid_of(xcb_window_t window) const;
  // Calls `observer` with the changes of every batch of events that changed something,
  // each change once. A change of a client is WindowChanged, whether or not the model
  // lists that window (the watcher tells the two apart).
  using Observer = std::function<void(std::span<const platform::Change>)>;
  std::uint64_t add_observer(Observer observer);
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
  // The top-most window of another application under the point; absent where an
  // override-redirect window of another program (a menu, a tooltip) covers it.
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
  // A placement sent and not yet answered: the outer frame asked for, and what came of it.
  struct Placement {
    platform::Frame target;
    int requests = 0;               // requests sent while it lasts (an un-maximize counts)
    int answers = 0;                // ConfigureNotify events seen meanwhile
    bool unmaximized = false;       // the maximized state was taken off first
    bool awaiting_state = false;    // the geometry waits for the state to be read as gone
    // The frame extents the geometry was last sent with (none sent yet: absent).
    std::optional<std::array<std::uint32_t, 4>> sent_extents;
  };
  // What the window manager offers for placing windows, read from the root when it
  // starts or changes (requests sent then, replies taken once they have arrived).
  struct Manager {
    PendingProperty supported, i3;  // _NET_SUPPORTED, I3_SOCKET_PATH
    PendingProperty check;          // _NET_SUPPORTING_WM_CHECK, the window bearing its name
    PendingProperty name;           // that window's _NET_WM_NAME, asked for once the check is in
    bool allowed_actions = false;   // it states each window's _NET_WM_ALLOWED_ACTIONS
    bool tiles = false;             // i3: every window not marked floating is tiled
    bool awesome = false;           // awesome, whose maximized windows leave that state by its remote
  };

  void on_event(const xcb_generic_event_t& event);
  void on_root_property(xcb_atom_t property);
  void on_client_property(xcb_window_t window, xcb_atom_t property);
  // A ConfigureNotify of the root or of a client (`sent`: the window manager's own
  // report, in root coordinates).
  void on_configure(const xcb_configure_notify_event_t& event, bool sent);
  // After a batch of events: sends the reads of what the batch made stale, applies the
  // reads that have arrived, then hands the batch's changes to the observers.
  void on_idle();
  // Applies the reads that have arrived (waiting for none) and notes what they changed.
  void collect();
  // Queues a change for the end of the batch (once).
  void note(const platform::Change& change);
  // What a change of the root's properties reports to the model once the root has been
  // read again.
  struct RootNotes {
    std::vector<platform::Change> changes;
    bool stacking = false;  // the stacking order changed: a Space change when a window is full screen
  };
  // A read of the root on its way, and what it reports when it is in.
  struct PendingRoot {
    RootRead read;
    RootNotes notes;
  };
  // Takes a read of the root's part of the desktop (waiting for it, in place of any read
  // on its way), then follows it (apply_root).
  void refresh_root(RootRead read);
  // Sends a read of the root after events changed it; collect_root applies it once its
  // replies are in, without waiting for them.
  void send_root_read();
  void collect_root();
  void note_root(const RootNotes& notes);
  // Takes a fresh reading of the root's part (keeping the records), then follows the
  // client list and the active window from it.
  void apply_root(Snapshot root);
  void follow_client_list();
  // The steps of following the list: the clients no longer listed forgotten (true when
  // there was one), and the clients just read recorded, an icon read sent for each pid
  // not in `pids_known`.
  bool drop_unlisted(const std::set<xcb_window_t>& listed);
  void add_clients(std::vector<Client> clients, std::set<std::int32_t> pids_known);
  void follow_active();
  // Drops the monitors read, and any read of them on its way.
  void forget_monitors();
  // The second sweep of clients whose first sweep was just read: sent at the end of the
  // turn (on_idle), after whoever asked for the first has listed them, so that the
  // server's work on it does not compete with theirs; applied as its replies arrive.
  void owe_rest(std::span<const xcb_window_t> windows);
  void send_owed_rest();
  // True when a listed client is full screen.
  bool any_fullscreen() const;
  void select_client_events(xcb_window_t window);
  // Sends the requests that give a client the outer frame `target`, taking the maximized
  // state off first; answered by ConfigureNotify (confirm_placement).
  void place(xcb_window_t window, const platform::Frame& target);
  void send_placement(xcb_window_t window, const platform::Frame& target);
  // The frame the window is being placed at, else as last recorded, else as `window` has it.
  platform::Frame placed_frame(const platform::Window& window) const;
  void confirm_placement(const xcb_configure_notify_event_t& event);
  // After a read of a placed window's state or frame extents reached its record: sends
  // the geometry that waited for the maximized state to go, sends it again when the
  // extents differ from those it went out with, and ends a placement that is answered.
  void follow_placement(xcb_window_t window);
  // True while a change of the window's state or frame extents is still to be read.
  bool settling(xcb_window_t window) const;
  bool maximized(const Client& client) const;
  // Asks the window manager to take the maximized states off the window.
  void unmaximize(xcb_window_t window);
  void read_manager();
  // What the window manager offers, as of the last answer that has arrived.
  const Manager& manager();
  // Whether the window manager lets another program move the client: not when it tiles
  // it, nor when its allowed actions leave the move out (a maximized window counts as
  // movable, its maximized state being taken off first).
  bool movable(const Client& client);
  void switch_desktop(std::uint32_t desktop);
  void activate_window(xcb_window_t window);
  platform::Window to_window(const Client& client, const Snapshot& snapshot);
  const DesktopEntries& entries();
  const DesktopEntry* entry_of(const Client& client);
  std::optional<Client> read_one(xcb_window_t window);
  // True when the client is a window of another application, shown on the current
  // desktop, whose frame holds the point (window_at answers the top-most such client).
  bool holds(const Client& client, platform::Point point) const;
  // The application of a client (see Grouper).
  std::int32_t group_of(const Client& client);
  // The applications of the current snapshot.
  std::vector<AppGroup> groups();

  // True for a window of this program (never listed, never a target).
  bool is_own(const Client& client) const { return own_.owns(client.id, client.pid); }

  std::unique_ptr<Connection> connection_;
  std::int32_t own_pid_;
  OwnWindows own_;
  UnmanagedWindows unmanaged_;
  std::uint64_t listener_ = 0;
  std::uint64_t idle_ = 0;
  // The root's part as last read, and a record of every client we follow (`by_id`).
  Snapshot desktop_;
  bool root_stale_ = true;      // the root's part is to be read again, at the next snapshot
  bool root_changed_ = false;   // events changed the root: it is read again after the batch
  RootNotes root_notes_;        // what this batch's root changes report once read
  std::deque<PendingRoot> root_reads_;  // reads of the root on their way, oldest first
  bool clients_stale_ = false;  // every record is to be read again (after invalidate)
  StaleFields stale_;           // the fields that this batch of events made stale
  FieldReads reads_;            // the reads of stale fields and second sweeps on their way
  std::vector<xcb_window_t> rest_owed_;  // clients whose second sweep is still to be sent
  XSettings xsettings_;         // the desktop's settings (the icon theme), read ahead
  // The _NET_WM_ICON of each application's first window, asked for when the window
  // arrives and taken by icon_png.
  std::map<xcb_window_t, PendingProperty> icon_reads_;
  std::optional<std::vector<Monitor>> monitors_;
  MonitorsAsked monitors_asked_;  // the monitors asked for ahead of monitors()
  MonitorNames monitor_names_;
  std::unique_ptr<DesktopEntries> entries_;
  std::map<xcb_window_t, std::int32_t> groups_;  // the clients we follow, and their application's pid
  std::set<xcb_window_t> rejected_;  // ids in the client list that are no clients (client_windows)
  bool cut_reported_ = false;        // the line about an overlong client list was written
  Grouper grouper_;
  xcb_window_t active_ = XCB_WINDOW_NONE;
  std::vector<platform::Change> pending_;
  std::map<xcb_window_t, Placement> placements_;
  Manager manager_;
  std::unique_ptr<AwesomeRemote> awesome_;  // connected while the window manager is awesome
  std::optional<xcb_window_t> carried_;
  std::uint64_t next_observer_ = 1;
  std::map<std::uint64_t, Observer> observers_;
};

}  // namespace tovra_linux::x11
