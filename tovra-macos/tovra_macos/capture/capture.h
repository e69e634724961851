#pragma once
// Still pictures of other applications' windows. Both requests return at once; the
// capture service answers later on its own queue, and the answer is handed to the
// caller's Sender exactly once (a late answer, after the caller stopped waiting, is
// released without effect; a request dropped unanswered resolves as cancelled).
#include <cstdint>

#include "tovra_core/platform/capture.h"
#include "tovra_core/runtime/task.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::capture {

using tovra_core::platform::CaptureTarget;
using tovra_core::platform::Picture;
using tovra_core::platform::Taken;
using tovra_core::platform::Targets;
using tovra_core::runtime::Sender;

// "BGRA" as a four-character code.
inline constexpr std::uint32_t pixel_format_bgra = 0x42475241;
inline constexpr std::int64_t capture_resolution_best = 1;

// Lists the capturable windows by window id (a later entry with the same id wins); an
// empty map when the service gives no content.
void capturable_windows(Sender<Targets> answer);
// Takes one still picture of the target at the pixel size; nothing when the service
// gives no picture.
void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height, Sender<Taken> answer);
// The configuration of a still capture at the pixel size.
system::ScStreamConfiguration configuration(std::uint32_t width, std::uint32_t height);

// The model's capture target around a capture-service window, and back.
CaptureTarget target_of(const system::ScWindow& window);
system::ScWindow window_of(const CaptureTarget& target);

}  // namespace tovra_macos::capture
