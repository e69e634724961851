#pragma once
// The change watcher: turns workspace, screen and accessibility notifications into
// Change values delivered to one handler on the main thread.
//
// Seven notification-centre subscriptions are made at once (launch, terminate,
// activate, hide and unhide of applications, and the active Space on the workspace's
// centre; the screen parameters on the default centre). Each watched process gets an
// accessibility observer with the seven application notifications on its application
// element; each watched window gets the six window notifications on its element.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/change.h"
#include "tovra_core/platform/platform.h"
#include "tovra_macos/ax/element.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::observe {

using tovra_core::platform::Change;
using Handler = std::function<void(const Change&)>;

// The notification names, in the order they are registered.
extern const std::vector<std::string> application_notifications;
extern const std::vector<std::string> window_notifications;

// What the accessibility callback receives: the handler, the registered windows by id,
// and the pid every change of this observer carries.
struct Refcon {
  std::shared_ptr<const Handler> handler;
  std::map<std::uint32_t, ax::Element> windows;
  std::int32_t pid = 0;
};

// The accessibility observer of one process. Dropping it takes its source off the main
// run loop, which ends delivery, and releases the observer, the refcon and the element.
class ApplicationObserver {
 public:
  // Absent when the system refuses the observer (retried on the next watch).
  static std::unique_ptr<ApplicationObserver> create(std::int32_t pid, std::shared_ptr<const Handler> handler);
  ~ApplicationObserver();
  ApplicationObserver(const ApplicationObserver&) = delete;
  ApplicationObserver& operator=(const ApplicationObserver&) = delete;

  // Registers the window notifications of every window not yet registered, in order,
  // and forgets every registered window not among `windows`.
  void observe_windows(std::span<const tovra_core::platform::Window> windows);
  const Refcon& refcon() const { return *refcon_; }

 private:
  ApplicationObserver(system::AxObserver observer, std::unique_ptr<Refcon> refcon, ax::Element application);
  system::AxObserver observer_;
  std::unique_ptr<Refcon> refcon_;
  ax::Element application_;
};

// The accessibility callback: turns one notification into one change (see watcher.cpp).
void callback(const system::AxObserver& observer, const system::Value& element, const std::string& notification,
              void* refcon);

class Watcher final : public tovra_core::platform::Watcher {
 public:
  explicit Watcher(Handler handler);
  // Removes every notification-centre subscription, then drops the observers.
  ~Watcher() override;
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  void watch(const tovra_core::platform::Application& application,
             std::span<const tovra_core::platform::Window> windows) override;
  void retain(const std::set<std::int32_t>& pids) override;

  // For inspection: whether a process is watched.
  bool watches(std::int32_t pid) const { return observers_.count(pid) > 0; }
  const ApplicationObserver* observer(std::int32_t pid) const;

 private:
  void subscribe(system::Centre centre, const std::string& name, Change change);

  std::vector<std::pair<system::Centre, system::NotificationToken>> subscriptions_;
  std::shared_ptr<const Handler> handler_;
  std::map<std::int32_t, std::unique_ptr<ApplicationObserver>> observers_;
};

}  // namespace tovra_macos::observe
