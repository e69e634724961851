/*
 * Turns workspace, screen and accessibility notifications into Change values for one shared
 * handler. Watcher subscribes to the notification centres when it is built, and on a process's
 * first watch it creates one ApplicationObserver for it. Each observer registers windows as they
 * appear and forgets those that vanish. The accessibility callback reaches the handler and the
 * window map through a Refcon the observer owns, whose address is given to every registration.
 * retain drops the observers of processes no longer wanted.
 */
#include "tovra_macos/observe/watcher.h"

#include <algorithm>

#include "tovra_macos/private/private.h"

namespace tovra_macos::observe {

const std::vector<std::string> application_notifications{
    "AXApplicationActivated", "AXApplicationDeactivated", "AXApplicationHidden", "AXApplicationShown",
    "AXFocusedWindowChanged", "AXMainWindowChanged",      "AXWindowCreated"};
const std::vector<std::string> window_notifications{"AXUIElementDestroyed", "AXTitleChanged",   "AXWindowMiniaturized",
                                                    "AXWindowDeminiaturized", "AXWindowMoved", "AXWindowResized"};

// --- callback ---------------------------------------------------------------------------

void callback(const system::AxObserver&, const system::Value& element, const std::string& notification, void* refcon) {
  // A null context carries no handler, so nothing is reported.
  if (!refcon) return;
  auto& r = *static_cast<Refcon*>(refcon);
  auto pid = r.pid;
  // The window id is looked up only for the notifications that need it, and only when the posted
  // value is an element.
  auto id = [&]() -> std::optional<std::uint32_t> {
    if (element.type() != system::Value::Type::Element) return std::nullopt;
    return private_::window_id(ax::Element(element));
  };
  // This is the default for anything not matched below, such as AXWindowCreated, and the fallback
  // when a window's id cannot be found.
  Change change = Change::windows_changed(pid);
  if (notification == "AXApplicationActivated" || notification == "AXApplicationDeactivated" ||
      notification == "AXApplicationHidden" || notification == "AXApplicationShown") {
    change = Change::apps_changed();
  } else if (notification == "AXFocusedWindowChanged" || notification == "AXMainWindowChanged") {
    change = Change::focus_changed(pid);
  } else if (notification == "AXWindowMoved" || notification == "AXWindowResized" || notification == "AXTitleChanged" ||
             notification == "AXWindowMiniaturized" || notification == "AXWindowDeminiaturized") {
    // Without a window id, a move, resize, title or minimise change stays windows_changed for the
    // whole process.
    if (auto window = id()) change = Change::window_changed(pid, *window);
  } else if (notification == "AXUIElementDestroyed") {
    auto window = id();
    if (!window && element.type() == system::Value::Type::Element) {
      // A destroyed element often cannot report its window any more: find it among the
      // registered windows.
      ax::Element posted(element);
      for (const auto& [registered, e] : r.windows)
        if (e == posted) {
          window = registered;
          break;
        }
    }
    // Erasing the entry stops a later search from matching the destroyed element. When no window
    // is found, the change stays windows_changed.
    if (window) {
      r.windows.erase(*window);
      change = Change::window_destroyed(pid, *window);
    }
  }
  // The handler pointer is copied before the call, so the handler stays alive even if the call
  // drops this observer and its Refcon.
  auto handler = r.handler;
  (*handler)(change);
}

// --- ApplicationObserver ------------------------------------------------------------------

ApplicationObserver::ApplicationObserver(system::AxObserver observer, std::unique_ptr<Refcon> refcon,
                                         ax::Element application)
    : observer_(std::move(observer)), refcon_(std::move(refcon)), application_(std::move(application)) {}

std::unique_ptr<ApplicationObserver> ApplicationObserver::create(std::int32_t pid, std::shared_ptr<const Handler> handler) {
  system::AxObserver observer;
  // A failure code and an empty observer both count as refusal, and no Refcon is made.
  if (system::ax_observer_create(pid, &callback, observer) != system::ax_success || !observer) return nullptr;
  // The Refcon lives on the heap, so the address handed to every registration stays fixed while
  // the observer object moves.
  auto refcon = std::make_unique<Refcon>(Refcon{std::move(handler), {}, pid});
  auto application = ax::Element::application(pid);
  // Registration results are not checked; a notification the application refuses is just never
  // delivered.
  for (const auto& name : application_notifications)
    system::ax_observer_add_notification(observer, application.raw(), name, refcon.get());
  // Delivery starts only once the source is on the run loop; the destructor takes it off again.
  system::run_loop_add_observer_source(observer);
  return std::unique_ptr<ApplicationObserver>(
      new ApplicationObserver(std::move(observer), std::move(refcon), std::move(application)));
}

// The body only removes the run-loop source. The members are released afterwards (element, Refcon,
// observer), so the Refcon outlives delivery.
ApplicationObserver::~ApplicationObserver() { system::run_loop_remove_observer_source(observer_); }

void ApplicationObserver::observe_windows(std::span<const tovra_core::platform::Window> windows) {
  // Runs for every application after every pass, mostly with nothing to change: the ids
  // present are one sorted array rather than a tree of nodes.
  std::vector<std::uint32_t> present;
  present.reserve(windows.size());
  for (const auto& w : windows) present.push_back(w.id);
  std::sort(present.begin(), present.end());
  for (const auto& w : windows) {
    // lower_bound serves both as the membership test and as the insertion hint for a new entry.
    auto registered = refcon_->windows.lower_bound(w.id);
    if (registered != refcon_->windows.end() && registered->first == w.id) continue;
    auto element = ax::from_platform(w.element);
    // A window whose platform element does not convert is skipped, and it is tried again on the
    // next call.
    if (!element) continue;
    for (const auto& name : window_notifications)
      system::ax_observer_add_notification(observer_, element->raw(), name, refcon_.get());
    refcon_->windows.emplace_hint(registered, w.id, *element);
  }
  // Example: registered {3, 5} and windows [5, 8] give present [5, 8]. Window 8 is registered,
  // then 3 is erased, leaving {5, 8}.
  std::erase_if(refcon_->windows, [&](const auto& entry) {
    return !std::binary_search(present.begin(), present.end(), entry.first);
  });
}

// --- Watcher ------------------------------------------------------------------------------

Watcher::Watcher(Handler handler) : handler_(std::make_shared<const Handler>(std::move(handler))) {
  using system::Centre;
  // Each subscription sends one fixed Change, whichever application posted the notification.
  subscribe(Centre::Workspace, "NSWorkspaceDidLaunchApplicationNotification", Change::apps_changed());
  subscribe(Centre::Workspace, "NSWorkspaceDidTerminateApplicationNotification", Change::apps_changed());
  subscribe(Centre::Workspace, "NSWorkspaceDidActivateApplicationNotification", Change::apps_changed());
  subscribe(Centre::Workspace, "NSWorkspaceDidHideApplicationNotification", Change::apps_changed());
  subscribe(Centre::Workspace, "NSWorkspaceDidUnhideApplicationNotification", Change::apps_changed());
  subscribe(Centre::Workspace, "NSWorkspaceActiveSpaceDidChangeNotification", Change::space_changed());
  // Screen parameter changes come from the default centre, not the workspace's.
  subscribe(Centre::Default, "NSApplicationDidChangeScreenParametersNotification", Change::screens_changed());
}

Watcher::~Watcher() {
  // Subscriptions are removed before the observers drop, so no centre callback runs during
  // teardown.
  for (auto& [centre, token] : subscriptions_) system::notification_center_remove_observer(centre, token);
  subscriptions_.clear();
  observers_.clear();
}

void Watcher::subscribe(system::Centre centre, const std::string& name, Change change) {
  // The weak pointer keeps the closures from owning the handler; once the Watcher's handler is
  // gone they do nothing.
  std::weak_ptr<const Handler> handler = handler_;
  auto token = system::notification_center_add_observer(centre, name, [handler, change] {
    if (auto h = handler.lock()) (*h)(change);
  });
  // A refused subscription is not stored, so subscriptions_ can hold fewer than seven entries.
  if (token) subscriptions_.emplace_back(centre, std::move(token));
}

void Watcher::watch(const tovra_core::platform::Application& application,
                    std::span<const tovra_core::platform::Window> windows) {
  auto it = observers_.find(application.pid);
  // Nothing is stored when creation is refused, so the process is tried again on each later watch.
  if (it == observers_.end()) {
    auto observer = ApplicationObserver::create(application.pid, handler_);
    if (!observer) return;
    it = observers_.emplace(application.pid, std::move(observer)).first;
  }
  it->second->observe_windows(windows);
}

void Watcher::retain(const std::set<std::int32_t>& pids) {
  // Erasing an observer ends its delivery through its destructor.
  std::erase_if(observers_, [&](const auto& entry) { return !pids.count(entry.first); });
}

const ApplicationObserver* Watcher::observer(std::int32_t pid) const {
  auto it = observers_.find(pid);
  return it == observers_.end() ? nullptr : it->second.get();
}

}  // namespace tovra_macos::observe
