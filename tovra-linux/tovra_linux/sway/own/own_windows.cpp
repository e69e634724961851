#include "tovra_linux/sway/own/own_windows.h"

#include <cmath>

namespace tovra_linux::sway {
namespace {

std::string whole(double value) { return std::to_string(std::lround(value)); }

}  // namespace

OwnWindows::OwnWindows(SwaySession& session) : session_(session) {
  const std::string mine =
      "[pid=" + std::to_string(session_.own_pid()) + " title=\"^" + std::string(kOwnTitlePrefix) + "\"]";
  // Floating from the first frame on, so that no tiled layout makes room for it first.
  // (sway 1.7 runs only the first of a rule's commands on the window it matched: the
  // rest follows by container id once the window is there.)
  session_.command("for_window " + mine + " floating enable; no_focus " + mine);
  listener_ = session_.add_tree_listener([this] { settle(); });
}

OwnWindows::~OwnWindows() { session_.remove_tree_listener(listener_); }

void OwnWindows::place(const std::string& title, tovra_core::platform::Point origin) {
  auto& placement = windows_[title];
  if (placement.wanted != origin) placement.sends = 0;
  placement.wanted = origin;
  settle();
}

void OwnWindows::forget(const std::string& title) { windows_.erase(title); }

void OwnWindows::settle() {
  const auto& tree = session_.tree();
  for (auto& [title, placement] : windows_) {
    const WindowRecord* shown = nullptr;
    for (const auto& w : tree.windows) {
      if (w.pid == session_.own_pid() && w.title == title) shown = &w;
    }
    if (!shown) continue;
    const bool there = shown->frame.x == std::round(placement.wanted.x) && shown->frame.y == std::round(placement.wanted.y);
    if (there || placement.sends >= kMostSends) continue;
    // Once sway shows it: sticky and borderless. Then its position, sent again when a
    // later reading finds it elsewhere (sway may settle a new size after our move),
    // but not without end for a place sway will not take.
    const std::string setup = placement.set_up ? "" : "floating enable, sticky enable, border none, ";
    session_.command("[con_id=" + std::to_string(shown->id) + "] " + setup + "move absolute position " +
                     whole(placement.wanted.x) + " " + whole(placement.wanted.y));
    placement.set_up = true;
    ++placement.sends;
  }
}

}  // namespace tovra_linux::sway
