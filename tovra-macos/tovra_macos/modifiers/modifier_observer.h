#pragma once
// The Command-key observer of the preview trigger.
#include <functional>
#include <memory>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::modifiers {

inline constexpr std::uint64_t flags_changed_mask = 4096;  // bit 12
inline constexpr std::uint64_t command_flag = 0x100000;   // bit 20

class ModifierObserver final : public tovra_core::platform::Observer {
 public:
  // Installs a global and a local monitor of flags changes; both call `handler` with the
  // Command bit on every change (also when the Command bit did not change). A monitor
  // the system refuses is not kept.
  explicit ModifierObserver(std::function<void(bool command)> handler);
  ~ModifierObserver() override;
  ModifierObserver(const ModifierObserver&) = delete;
  ModifierObserver& operator=(const ModifierObserver&) = delete;

  std::size_t monitor_count() const { return monitors_.size(); }

 private:
  std::vector<system::Monitor> monitors_;
};

// The Command key is held now.
bool command_held();

}  // namespace tovra_macos::modifiers
