/*
 * Reads the Dock's badge labels through accessibility. It finds the Dock's process among the
 * running applications, then the first list among its application element's children. It then
 * collects the status label of each running application item, keyed by the item's path with
 * trailing slashes removed.
 */
#include "tovra_macos/dock/dock.h"

#include "tovra_macos/ax/element.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::dock {

std::map<std::string, std::string> badges() {
  std::map<std::string, std::string> out;
  std::optional<std::int32_t> dock;
  for (const auto& app : system::ns_workspace_running_applications()) {
    // Wrapping the id in an optional makes an application with no bundle identifier simply fail to
    // match.
    if (system::running_application_bundle_identifier(app) == std::optional<std::string>(dock_bundle_id)) {
      dock = system::running_application_process_identifier(app);
      break;
    }
  }
  if (!dock) return out;
  auto element = ax::Element::application(*dock);
  std::optional<ax::Element> list;
  for (const auto& child : element.elements(ax::name::children)) {
    if (child.string(ax::name::role) == ax::name::list) {
      list = child;
      break;
    }
  }
  if (!list) return out;
  for (const auto& item : list->elements(ax::name::children)) {
    if (item.string(ax::name::subrole) != ax::name::application_dock_item) continue;
    if (ax::bool_of(item.attribute(ax::name::is_application_running)) != true) continue;
    auto path = item.path(ax::name::url);
    if (!path) continue;
    auto label = item.string(ax::name::status_label);
    if (!label) continue;
    while (!path->empty() && path->back() == '/') path->pop_back();
    out[*path] = *label;
  }
  return out;
}

}  // namespace tovra_macos::dock
