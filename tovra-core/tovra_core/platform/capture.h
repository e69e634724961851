#pragma once
// Captured window pictures.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tovra_core/platform/opaque.h"

namespace tovra_core::platform {

// A picture's pixels: 32-bit BGRA rows, `stride` bytes apart. Backends keep their own
// buffers behind this; the picture is never copied into the model.
class PixelBuffer {
 public:
  virtual ~PixelBuffer() = default;
  virtual const std::uint8_t* data() const = 0;
  virtual std::size_t stride() const = 0;
};

// A pixel buffer that owns its bytes.
class OwnedPixels final : public PixelBuffer {
 public:
  OwnedPixels(std::vector<std::uint8_t> bytes, std::size_t stride) : bytes_(std::move(bytes)), stride_(stride) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t stride() const override { return stride_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t stride_;
};

struct Picture {
  std::shared_ptr<const PixelBuffer> buffer;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One capturable window.
using CaptureTarget = Opaque<struct CaptureTargetTag>;
// Capturable windows by window id.
using Targets = std::map<std::uint32_t, CaptureTarget>;
// The answer of one capture: a picture, or nothing.
using Taken = std::optional<Picture>;

}  // namespace tovra_core::platform
