#pragma once
// Client windows grouped into applications, the way a task bar groups them: windows of
// one process belong together, and so do windows of one window class (several xterm
// processes are one "XTerm" application). A group is named by a pid: the process of the
// first window it saw, or, when that window states no process, a negative stand-in
// derived from its class that no process has.
//
// Groups are assigned on first sight and kept while any of their windows lives, so an
// application keeps its pid when its first process exits before the others.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tovra_linux/x11/clients/snapshot.h"

namespace tovra_linux::x11 {

struct AppGroup {
  std::int32_t pid = 0;                // the group's pid (a real process or a stand-in)
  std::vector<xcb_window_t> windows;   // its application windows, in client-list order
};

// The stand-in pid of a class: negative, stable for the same class text.
std::int32_t class_pid(const std::string& instance, const std::string& class_name);

class Grouper {
 public:
  // The group of a client, assigning one on first sight.
  std::int32_t group_of(const Client& client);
  // Forgets the processes and classes that no window in `live` has any more.
  void retain(const std::vector<const Client*>& live);


 private:
  std::map<std::int32_t, std::int32_t> by_pid_;      // real pid → group
  std::map<std::string, std::int32_t> by_class_;     // "instance\nclass" → group
  std::map<xcb_window_t, std::int32_t> by_window_;   // classless, pidless windows
};

}  // namespace tovra_linux::x11
