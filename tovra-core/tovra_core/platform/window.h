#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/opaque.h"

namespace tovra_core::platform {

// One top-level window of another application that passed the window test.
struct Window {
  std::string title;
  std::vector<std::uint64_t> spaces;  // ids of the Spaces the window is on; may be empty
  Element element;
  Frame frame;
  std::uint32_t id = 0;  // the window server's window number, non-zero
  std::int32_t pid = 0;
  bool minimized = false;
  bool fullscreen = false;
};

// One running regular application.
struct Application {
  std::string name;
  std::optional<std::string> bundle_id;
  std::optional<std::string> path;  // the bundle's (or desktop entry's) path: the badge key
  ApplicationHandle handle;
  std::int32_t pid = 0;
  bool active = false;
  bool hidden = false;
};

}  // namespace tovra_core::platform
