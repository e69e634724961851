/*
 * Turns a parsed GET_TREE reply into flat lists of outputs, workspaces and windows. read_tree
 * walks from the root to the outputs and then to the workspaces through each_child.
 * collect_windows then descends through non-view containers until read_window accepts a node, and
 * tags each window with the workspace it was found under. The internal output adds no output or
 * workspace records, only the windows of its scratchpad workspace. The Tree lookups scan these
 * vectors linearly and return pointers into them, which stay valid only until the vectors change.
 */
#include "tovra_linux/sway/tree/tree.h"

#include <nlohmann/json.hpp>

namespace tovra_linux::sway {
namespace {

using nlohmann::json;

// sway's own output that holds the scratchpad workspace.
constexpr const char* kInternalOutput = "__i3";
constexpr const char* kScratchpad = "__i3_scratch";

// A missing or non-object key gives a default Frame, and a coordinate missing inside the object
// counts as 0.
Frame rect_of(const json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_object()) return {};
  return Frame{it->value("x", 0.0), it->value("y", 0.0), it->value("width", 0.0), it->value("height", 0.0)};
}

// Absent and non-string values both read as empty, so callers compare against "" instead of
// checking whether the key exists.
std::string text_of(const json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every child container, tiled and floating.
template <typename Visit>
void each_child(const json& node, Visit&& visit) {
  for (const char* key : {"nodes", "floating_nodes"}) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_array()) continue;
    for (const auto& child : *it) {
      if (child.is_object()) visit(child);
    }
  }
}

// A view is recorded and its children are not visited. Any other container, such as a split, is
// searched in turn, so nesting depth does not matter.
void collect_windows(const json& node, const std::string& workspace, bool scratchpad, std::vector<WindowRecord>& out) {
  each_child(node, [&](const json& child) {
    if (auto window = read_window(child)) {
      window->workspace = workspace;
      window->scratchpad = scratchpad;
      out.push_back(std::move(*window));
    } else {
      collect_windows(child, workspace, scratchpad, out);
    }
  });
}

}  // namespace

const WindowRecord* Tree::window(std::int64_t id) const {
  for (const auto& w : windows) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

WindowRecord* Tree::window(std::int64_t id) {
  // The const overload does the search; dropping const only restores the access that this
  // non-const Tree already has to its own vector.
  return const_cast<WindowRecord*>(static_cast<const Tree&>(*this).window(id));
}

const Workspace* Tree::workspace(const std::string& name) const {
  for (const auto& w : workspaces) {
    if (w.name == name) return &w;
  }
  return nullptr;
}

const Workspace* Tree::workspace(std::int64_t id) const {
  for (const auto& w : workspaces) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

const Output* Tree::output(const std::string& name) const {
  for (const auto& o : outputs) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

std::optional<WindowRecord> read_window(const json& container) {
  if (!container.is_object()) return std::nullopt;
  const std::string type = text_of(container, "type");
  const auto pid = container.find("pid");
  // Outputs and workspaces are JSON objects too, but only a con or floating_con with an integer
  // pid counts as a view.
  if ((type != "con" && type != "floating_con") || pid == container.end() || !pid->is_number_integer())
    return std::nullopt;
  WindowRecord w;
  w.id = container.value("id", std::int64_t{0});
  w.pid = pid->get<std::int32_t>();
  w.title = text_of(container, "name");
  w.app = text_of(container, "app_id");
  if (w.app.empty()) {
    if (const auto props = container.find("window_properties"); props != container.end() && props->is_object())
      w.app = text_of(*props, "class");
  }
  const Frame rect = rect_of(container, "rect");
  const double title_bar = rect_of(container, "deco_rect").height;
  // The title bar sits above the content rectangle, so the frame grows upward by the bar's height.
  // For example, rect y=30 and height=400 with a deco_rect 22 high give y=8 and height=422.
  w.frame = Frame{rect.x, rect.y - title_bar, rect.width, rect.height + title_bar};
  w.focused = container.value("focused", false);
  // Any non-zero fullscreen_mode counts as full-screen.
  w.fullscreen = container.value("fullscreen_mode", 0) != 0;
  w.floating = type == "floating_con";
  return w;
}

Tree read_tree(const json& root) {
  Tree tree;
  if (!root.is_object()) return tree;
  each_child(root, [&](const json& output) {
    if (text_of(output, "type") != "output") return;
    const std::string output_name = text_of(output, "name");
    const bool internal = output_name == kInternalOutput;
    if (!internal) {
      tree.outputs.push_back(Output{output_name, output.value("id", std::int64_t{0}), rect_of(output, "rect"),
                                    output.value("scale", 1.0), text_of(output, "current_workspace")});
    }
    each_child(output, [&](const json& workspace) {
      if (text_of(workspace, "type") != "workspace") return;
      const std::string name = text_of(workspace, "name");
      // On the internal output, only the scratchpad workspace is read; its other workspaces are
      // skipped entirely.
      const bool scratchpad = internal && name == kScratchpad;
      if (!internal) {
        const auto num = workspace.find("num");
        tree.workspaces.push_back(Workspace{name, workspace.value("id", std::int64_t{0}),
                                            num != workspace.end() && num->is_number_integer() ? num->get<int>() : -1,
                                            output_name, rect_of(workspace, "rect")});
      }
      // Scratchpad windows get an empty workspace name, so their workspace field names no
      // Workspace record.
      if (!internal || scratchpad) collect_windows(workspace, scratchpad ? std::string() : name, scratchpad, tree.windows);
    });
  });
  return tree;
}

}  // namespace tovra_linux::sway
