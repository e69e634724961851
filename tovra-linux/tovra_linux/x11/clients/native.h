#pragma once
// The opaque objects this backend hands to the model: a client window (the element of a
// Window and a capture target) and an application (its grouping pid).
#include <xcb/xcb.h>

#include <cstdint>

#include "tovra_core/platform/opaque.h"

namespace tovra_linux::x11 {

class ClientObject final : public tovra_core::platform::NativeObject {
 public:
  explicit ClientObject(xcb_window_t id) : id(id) {}
  bool same_as(const NativeObject& other) const override {
    auto* o = dynamic_cast<const ClientObject*>(&other);
    return o && o->id == id;
  }
  const xcb_window_t id;
};

class ApplicationObject final : public tovra_core::platform::NativeObject {
 public:
  explicit ApplicationObject(std::int32_t pid) : pid(pid) {}
  bool same_as(const NativeObject& other) const override {
    auto* o = dynamic_cast<const ApplicationObject*>(&other);
    return o && o->pid == pid;
  }
  const std::int32_t pid;
};

}  // namespace tovra_linux::x11
