#pragma once
// The change watcher on X11: the session's changes, delivered to one handler on the main
// thread while the watcher lives.
#include <map>
#include <set>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/backend/session.h"

namespace tovra_linux::x11 {

// A session's change as the model is to see it: a change of a window the watcher has
// registered (`watched`) stays WindowChanged; of any other window it becomes
// WindowsChanged of its process, so that a window that starts to qualify is listed.
// Every other change is passed as it is.
tovra_core::platform::Change as_watched(const tovra_core::platform::Change& change,
                                        const std::map<std::int32_t, std::set<std::uint32_t>>& watched);

class X11Watcher final : public tovra_core::platform::Watcher {
 public:
  X11Watcher(Session& session, tovra_core::platform::ChangeHandler handler);
  ~X11Watcher() override;

  void watch(const tovra_core::platform::Application& application,
             std::span<const tovra_core::platform::Window> windows) override;
  void retain(const std::set<std::int32_t>& pids) override;

 private:
  Session& session_;
  tovra_core::platform::ChangeHandler handler_;
  std::uint64_t observer_ = 0;
  std::map<std::int32_t, std::set<std::uint32_t>> watched_;
};

}  // namespace tovra_linux::x11
