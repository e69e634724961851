/*
 * Asks ScreenCaptureKit for capturable windows and single-window screenshots, answering each
 * request through a Sender. Each request parks its sender in a shared Slot that the completion
 * callback holds. answer takes the sender out under the mutex, so only the first answer is sent.
 * Windows travel to the model wrapped in NativeTarget and come back through window_of.
 */
#include "tovra_macos/capture/capture.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace tovra_macos::capture {

namespace {
class NativeTarget final : public tovra_core::platform::NativeObject {
 public:
  explicit NativeTarget(system::ScWindow window) : window(std::move(window)) {}
  bool same_as(const NativeObject& other) const override {
    auto o = dynamic_cast<const NativeTarget*>(&other);
    return o && o->window == window;
  }
  system::ScWindow window;
};

// The hand-over slot of one request: the sender, taken out by the first answer.
template <class T>
struct Slot {
  std::mutex mutex;
  std::optional<Sender<T>> sender;
};

// Delivers the value once. A second answer, or one the caller no longer waits for,
// releases the value here.
template <class T>
void answer(Slot<T>& slot, T value) {
  std::optional<Sender<T>> sender;
  {
    std::lock_guard lock(slot.mutex);
    sender.swap(slot.sender);
  }
  // Sending after the lock is released keeps the mutex held only for the swap.
  if (sender) sender->send(std::move(value));
}
}  // namespace

system::ScStreamConfiguration configuration(std::uint32_t width, std::uint32_t height) {
  system::ScStreamConfiguration c;
  c.width = width;
  c.height = height;
  c.pixel_format = pixel_format_bgra;
  c.scales_to_fit = true;
  c.preserves_aspect_ratio = true;
  c.shows_cursor = false;
  c.ignore_shadows_single_window = true;
  c.ignore_global_clip_single_window = true;
  c.capture_resolution = capture_resolution_best;
  return c;
}

CaptureTarget target_of(const system::ScWindow& window) {
  return CaptureTarget(std::make_shared<NativeTarget>(window));
}

system::ScWindow window_of(const CaptureTarget& target) {
  auto native = target.as<NativeTarget>();
  return native ? native->window : nullptr;
}

void capturable_windows(Sender<Targets> sender) {
  auto slot = std::make_shared<Slot<Targets>>();
  slot->sender.emplace(std::move(sender));
  system::sc_shareable_content_get([slot](std::optional<std::vector<system::ScWindow>> windows) {
    Targets targets;
    if (windows)
      for (const auto& w : *windows) targets.insert_or_assign(system::sc_window_id(w), target_of(w));
    answer(*slot, std::move(targets));
  });
}

void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height, Sender<Taken> sender) {
  auto slot = std::make_shared<Slot<Taken>>();
  slot->sender.emplace(std::move(sender));
  auto window = window_of(target);
  if (!window) {
    // A target without a window answers an empty Taken at once, before any capture is requested.
    answer(*slot, Taken{});
    return;
  }
  system::ScContentFilter filter{window};
  system::sc_screenshot_capture_sample_buffer(filter, configuration(width, height), [slot](system::CmSampleBufferRef sample) {
    auto image = system::cm_sample_buffer_get_image_buffer(sample);
    if (!image) {
      answer(*slot, Taken{});
      return;
    }
    // The picture records the buffer's actual size. It can differ from the requested width and
    // height because the configuration scales the image to fit and keeps its aspect ratio.
    Picture picture{image, system::cv_pixel_buffer_get_width(image), system::cv_pixel_buffer_get_height(image)};
    answer(*slot, Taken{std::move(picture)});
  });
}

}  // namespace tovra_macos::capture
