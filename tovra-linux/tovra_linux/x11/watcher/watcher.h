#pragma once
// The change watcher on X11: the session's notices turned into the model's Change
// values, delivered to one handler on the main thread while the watcher lives.
#include <map>
#include <set>

#include "tovra_core/platform/platform.h"
#include "tovra_linux/x11/backend/notice.h"
#include "tovra_linux/x11/backend/session.h"

namespace tovra_linux::x11 {

// The Change values one notice means. A change of a window the watcher has registered
// (`watched`) is WindowChanged; of any other window it is WindowsChanged of its process,
// so that a window that starts to qualify is listed.
std::vector<tovra_core::platform::Change> changes_of(const Notice& notice,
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
