#pragma once
// The login item on Linux: an XDG autostart entry, tovra.desktop in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart), which
// desktop sessions start at login.
#include <optional>
#include <string>

namespace tovra_linux::config {

class Autostart {
 public:
  // The entry in the user's autostart folder, located now from the environment.
  Autostart();
  // The entry at `path`; absent when there is no home folder (every change fails).
  explicit Autostart(std::optional<std::string> path);

  static std::optional<std::string> default_path();
  const std::optional<std::string>& path() const { return path_; }

  // True when the entry exists and is not switched off inside ("Hidden=true" or
  // "X-GNOME-Autostart-enabled=false", as desktop settings tools write it). An entry
  // that exists but cannot be read (not a regular file, no permission) reads as false
  // with one diagnostic line.
  bool enabled() const;

  // Writes the entry (atomically, starting this very program, found through
  // /proc/self/exe) or removes it; removing an entry that is not there succeeds.
  // Nothing on success; on failure the system's error text, with the entry unchanged.
  std::optional<std::string> set(bool on) const;

 private:
  std::optional<std::string> path_;
};

// The autostart entry's text for the program at the absolute path `program`.
std::string autostart_entry(const std::string& program);

// The Exec value that starts `program` with no arguments: quoted when the path holds a
// character the desktop entry rules reserve, and escaped as those rules ask.
std::string exec_value(const std::string& program);

}  // namespace tovra_linux::config
