/*
 * Compares two Tree readings and lists the Change values that differ, each at most once through
 * add. Windows are matched by container id across the two trees, and windows whose pid equals
 * own_pid are skipped for app, window and focus changes. The workspace and output comparisons
 * follow vector order, so a reordering alone counts as a change.
 */
#include "tovra_linux/sway/tree/tree_changes.h"

#include <algorithm>
#include <set>

namespace tovra_linux::sway {
namespace {

using tovra_core::platform::Change;

// The set of pids other than our own; any pid appearing in or vanishing from it produces
// AppsChanged.
std::set<std::int32_t> pids_of(const Tree& tree, std::int32_t own_pid) {
  std::set<std::int32_t> pids;
  for (const auto& w : tree.windows) {
    if (w.pid != own_pid) pids.insert(w.pid);
  }
  return pids;
}

// The pid of the first focused window, or none when no window has focus, for example on an empty
// workspace.
std::optional<std::int32_t> focused_pid(const Tree& tree) {
  for (const auto& w : tree.windows) {
    if (w.focused) return w.pid;
  }
  return std::nullopt;
}

bool same_screens(const Tree& a, const Tree& b) {
  return std::equal(a.outputs.begin(), a.outputs.end(), b.outputs.begin(), b.outputs.end(),
                    [](const Output& x, const Output& y) {
                      // current_workspace is left out here because same_spaces compares it.
                      return x.name == y.name && x.frame == y.frame && x.scale == y.scale;
                    });
}

bool same_spaces(const Tree& a, const Tree& b) {
  if (a.workspaces != b.workspaces) return false;
  return std::equal(a.outputs.begin(), a.outputs.end(), b.outputs.begin(), b.outputs.end(),
                    [](const Output& x, const Output& y) { return x.current_workspace == y.current_workspace; });
}

void add(std::vector<Change>& out, Change change) {
  // The linear search keeps changes in first-seen order and relies on Change's equality.
  if (std::find(out.begin(), out.end(), change) == out.end()) out.push_back(change);
}

}  // namespace

std::vector<Change> tree_changes(const Tree& before, const Tree& after, std::int32_t own_pid) {
  std::vector<Change> out;
  if (pids_of(before, own_pid) != pids_of(after, own_pid)) add(out, Change::apps_changed());
  bool moved = false;
  for (const auto& w : after.windows) {
    if (w.pid == own_pid) continue;
    const auto* old = before.window(w.id);
    if (!old) {
      add(out, Change::windows_changed(w.pid));
      continue;
    }
    // A move alone produces no WindowChanged; it folds into the single SpaceChanged further down.
    if (old->workspace != w.workspace) moved = true;
    if (old->title != w.title || old->frame != w.frame || old->fullscreen != w.fullscreen ||
        old->scratchpad != w.scratchpad || old->floating != w.floating)
      add(out, Change::window_changed(w.pid, static_cast<std::uint32_t>(w.id)));
  }
  for (const auto& w : before.windows) {
    if (w.pid != own_pid && !after.window(w.id))
      add(out, Change::window_destroyed(w.pid, static_cast<std::uint32_t>(w.id)));
  }
  const auto focus_before = focused_pid(before);
  const auto focus_after = focused_pid(after);
  // The flag scan catches focus moving between two windows of the same pid. With both focused pids
  // 42, the optionals are equal but the flags differ, and add collapses the two FocusChanged(42)
  // into one.
  if (focus_before != focus_after || [&] {
        for (const auto& w : after.windows) {
          const auto* old = before.window(w.id);
          if (old && old->focused != w.focused) return true;
        }
        return false;
      }()) {
    if (focus_before && *focus_before != own_pid) add(out, Change::focus_changed(*focus_before));
    if (focus_after && *focus_after != own_pid) add(out, Change::focus_changed(*focus_after));
  }
  // Different output counts also make same_spaces false, because the four-iterator std::equal
  // compares lengths.
  if (moved || !same_spaces(before, after)) add(out, Change::space_changed());
  if (!same_screens(before, after)) add(out, Change::screens_changed());
  return out;
}

}  // namespace tovra_linux::sway
