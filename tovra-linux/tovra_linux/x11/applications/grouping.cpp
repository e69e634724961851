/*
 * Assigns each client a group pid and remembers the assignments in three maps, which group_of
 * fills and retain prunes. A window joins a group by its pid first, then by its instance and
 * class. A class first seen under one process therefore pulls later processes of that class into
 * the same group. Only windows with neither a pid nor a class get a group of their own.
 */
#include "tovra_linux/x11/applications/grouping.h"

#include <set>


namespace tovra_linux::x11 {
namespace {

std::string class_key(const Client& client) {
  // A client with neither instance nor class gets an empty key, so it never shares a group through
  // its class.
  if (client.instance.empty() && client.class_name.empty()) return {};
  return client.instance + '\n' + client.class_name;
}

}  // namespace

std::int32_t class_pid(const std::string& instance, const std::string& class_name) {
  // FNV-1a over "instance\nclass", folded into the negative range below -1.
  std::uint32_t hash = 2166136261u;
  for (unsigned char ch : instance + '\n' + class_name) hash = (hash ^ ch) * 16777619u;
  // Masking to 30 bits and subtracting 2 gives values from -2 to -1073741825, never -1, 0 or a
  // positive pid.
  return -static_cast<std::int32_t>(hash & 0x3FFFFFFF) - 2;
}

std::int32_t Grouper::group_of(const Client& client) {
  const auto key = class_key(client);
  if (client.pid) {
    if (auto found = by_pid_.find(*client.pid); found != by_pid_.end()) return found->second;
  }
  if (!key.empty()) {
    if (auto found = by_class_.find(key); found != by_class_.end()) {
      // The pid is remembered so that the process's other windows find this group even when they
      // carry another class.
      if (client.pid) by_pid_.emplace(*client.pid, found->second);
      return found->second;
    }
  }
  std::int32_t group;
  if (client.pid) {
    group = *client.pid;
    by_pid_.emplace(*client.pid, group);
  } else if (!key.empty()) {
    group = class_pid(client.instance, client.class_name);
  } else {
    // Neither process nor class: the window is an application of its own.
    auto [it, added] = by_window_.emplace(client.id, -static_cast<std::int32_t>(client.id & 0x3FFFFFFF) - 2);
    return it->second;
  }
  if (!key.empty()) by_class_.emplace(key, group);
  return group;
}

void Grouper::retain(const std::vector<const Client*>& live) {
  std::set<std::int32_t> pids;
  std::set<std::string> keys;
  std::set<xcb_window_t> windows;
  for (const auto* c : live) {
    if (c->pid) pids.insert(*c->pid);
    keys.insert(class_key(*c));
    windows.insert(c->id);
  }
  // A group outlives its first process as long as another live window still reaches it through its
  // class.
  std::erase_if(by_pid_, [&](const auto& e) { return !pids.count(e.first); });
  std::erase_if(by_class_, [&](const auto& e) { return !keys.count(e.first); });
  std::erase_if(by_window_, [&](const auto& e) { return !windows.count(e.first); });
}

}  // namespace tovra_linux::x11
