#pragma once
// An opaque, reference-counted object of a backend: an accessibility element, a running
// application's handle, a capture target. The model only copies, compares and hands
// these back to the backend that made them.
#include <memory>
#include <utility>

namespace tovra_core::platform {

class NativeObject {
 public:
  virtual ~NativeObject() = default;
  // True when both refer to the same system object (CFEqual on macOS, the same X
  // window on Linux).
  virtual bool same_as(const NativeObject& other) const = 0;
};

template <class Tag>
class Opaque {
 public:
  Opaque() = default;
  explicit Opaque(std::shared_ptr<const NativeObject> object) : object_(std::move(object)) {}

  explicit operator bool() const { return object_ != nullptr; }
  const NativeObject* get() const { return object_.get(); }

  // The backend's own object, or null when this handle holds another kind.
  template <class U>
  const U* as() const {
    return dynamic_cast<const U*>(object_.get());
  }
  template <class U>
  std::shared_ptr<const U> shared_as() const {
    return std::dynamic_pointer_cast<const U>(object_);
  }

  friend bool operator==(const Opaque& a, const Opaque& b) {
    if (a.object_ == b.object_) return true;
    if (!a.object_ || !b.object_) return false;
    return a.object_->same_as(*b.object_);
  }

 private:
  std::shared_ptr<const NativeObject> object_;
};

// An accessibility element (or its backend counterpart) of another application's window.
using Element = Opaque<struct ElementTag>;
// The object all operations on a running application act on.
using ApplicationHandle = Opaque<struct ApplicationHandleTag>;

}  // namespace tovra_core::platform
