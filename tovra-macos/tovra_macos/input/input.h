#pragma once
// Global input relayed to the gestures: pointer moves and drags, and modifier changes,
// from one global and one local event monitor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "tovra_core/platform/input.h"
#include "tovra_core/platform/platform.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::input {

using tovra_core::platform::Input;
using tovra_core::platform::Modifiers;

// Event types.
inline constexpr std::uint64_t mouse_moved = 5;
inline constexpr std::uint64_t left_mouse_dragged = 6;
inline constexpr std::uint64_t right_mouse_dragged = 7;
inline constexpr std::uint64_t flags_changed = 12;
inline constexpr std::uint64_t other_mouse_dragged = 27;
// Modifier flag bits.
inline constexpr std::uint64_t shift_flag = 1ull << 17;
inline constexpr std::uint64_t control_flag = 1ull << 18;
inline constexpr std::uint64_t option_flag = 1ull << 19;
inline constexpr std::uint64_t command_flag = 1ull << 20;

// The four modifiers of an event's flags; every other bit is ignored.
Modifiers modifiers_of(std::uint64_t flags);
// Pointer events (moved and the three drags) give the pointer location when there is
// one; flags changes give the modifiers; anything else gives nothing.
std::optional<Input> input_of(const system::NsEvent& event);

// One global and one local monitor for the same mask and handler. Either may be
// refused by the system, and then only the other exists. Dropping it removes both.
class InputObserver final : public tovra_core::platform::Observer {
 public:
  // Absent when neither monitor could be made.
  static std::unique_ptr<InputObserver> create(std::uint64_t mask, std::function<void(const Input&)> handler);
  ~InputObserver() override;

 private:
  InputObserver(system::Monitor global, system::Monitor local) : global_(std::move(global)), local_(std::move(local)) {}
  system::Monitor global_;
  system::Monitor local_;
};

}  // namespace tovra_macos::input
