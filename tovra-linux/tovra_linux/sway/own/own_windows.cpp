#include "tovra_linux/sway/own/own_windows.h"

#include <cmath>

namespace tovra_linux::sway {
namespace {

std::string whole(double value) { return std::to_string(std::lround(value)); }

}  // namespace

OwnWindows::OwnWindows(SwaySession& session) : session_(session) {
  const std::string mine =
      "[pid=" + std::to_string(session_.own_pid()) + " title=\"^" + std::string(kOwnTitlePrefix) + "\"]";
  session_.command("for_window " + mine + " floating enable, sticky enable, border none; no_focus " + mine);
  listener_ = session_.add_tree_listener([this] { settle(); });
}

OwnWindows::~OwnWindows() { session_.remove_tree_listener(listener_); }

void OwnWindows::place(const std::string& title, tovra_core::platform::Point origin) {
  windows_[title].wanted = origin;
  settle();
}

void OwnWindows::forget(const std::string& title) { windows_.erase(title); }

void OwnWindows::settle() {
  const auto& tree = session_.tree();
  for (auto& [title, placement] : windows_) {
    placement.container = 0;
    for (const auto& w : tree.windows) {
      if (w.pid == session_.own_pid() && w.title == title) placement.container = w.id;
    }
    if (!placement.container || placement.sent == std::optional(placement.wanted)) continue;
    session_.command("[con_id=" + std::to_string(placement.container) + "] move absolute position " +
                     whole(placement.wanted.x) + " " + whole(placement.wanted.y));
    placement.sent = placement.wanted;
  }
}

}  // namespace tovra_linux::sway
