#pragma once
// sway's window tree as records: outputs (the screens), workspaces (the desktops) and
// windows, read from the JSON of GET_TREE and of window events. Pure functions over
// parsed JSON; nothing here talks to sway.
//
// A window's frame is its container's rectangle with the title bar above it, in sway's
// layout coordinates (logical pixels, the same space Qt's Wayland windows use). A
// window in the scratchpad (sway's stand-in for a minimized window) has no workspace.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tovra_core/platform/geometry.h"

namespace tovra_linux::sway {

using tovra_core::platform::Frame;

struct Output {
  std::string name;  // "HEADLESS-1", "eDP-1"
  std::int64_t id = 0;
  Frame frame;
  double scale = 1.0;
  std::string current_workspace;  // the workspace shown on it
  friend bool operator==(const Output&, const Output&) = default;
};

struct Workspace {
  std::string name;
  std::int64_t id = 0;  // the container id, stable while the workspace exists
  int num = -1;         // its number, -1 for a name without one
  std::string output;
  Frame frame;  // the output less what bars and panels reserve
  friend bool operator==(const Workspace&, const Workspace&) = default;
};

struct WindowRecord {
  std::int64_t id = 0;  // the container id
  std::string app;      // app_id, or the X11 class of an XWayland window
  std::string title;
  std::int32_t pid = 0;
  Frame frame;
  std::string workspace;  // empty in the scratchpad
  bool focused = false;
  bool fullscreen = false;
  bool floating = false;
  bool scratchpad = false;
  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

struct Tree {
  std::vector<Output> outputs;  // in sway's order, without the internal "__i3" one
  std::vector<Workspace> workspaces;
  std::vector<WindowRecord> windows;
  friend bool operator==(const Tree&, const Tree&) = default;

  const WindowRecord* window(std::int64_t id) const;
  WindowRecord* window(std::int64_t id);
  const Workspace* workspace(const std::string& name) const;
  const Workspace* workspace(std::int64_t id) const;
  const Output* output(const std::string& name) const;
};

// The tree of a GET_TREE reply; empty for JSON of another shape.
Tree read_tree(const nlohmann::json& root);

// One window as a window event's "container" describes it: every field but `workspace`
// and `scratchpad`, which only the tree tells. Absent when the container is not a view
// (no "pid", or not a "con" or "floating_con").
std::optional<WindowRecord> read_window(const nlohmann::json& container);

}  // namespace tovra_linux::sway
