#pragma once
// Desktop entries (.desktop files): parsing one, and finding the one of a window class in
// the XDG applications folders.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra_linux::x11 {

struct DesktopEntry {
  std::string id;    // the desktop file id, e.g. "xterm" for xterm.desktop
  std::string path;  // the file's absolute path
  std::string name;  // Name= of the [Desktop Entry] group
  std::string icon;  // Icon=
  std::string startup_wm_class;  // StartupWMClass=
  bool hidden = false;           // NoDisplay=true or Hidden=true
  friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Reads the [Desktop Entry] group of a file's text; absent when it has no Name= or is
// not an Application.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text, std::string id, std::string path);

// The applications folders in precedence order: $XDG_DATA_HOME (default
// ~/.local/share), then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share),
// each with "/applications" appended.
std::vector<std::string> applications_folders();

// Every desktop entry of the folders; an id found in an earlier folder shadows the
// same id later.
class DesktopEntries {
 public:
  // Scans the folders now.
  explicit DesktopEntries(const std::vector<std::string>& folders = applications_folders());

  // The entry for a window class: first one whose StartupWMClass equals the class or
  // the instance, else one whose id equals the lower-cased class or instance. Null when
  // none matches.
  const DesktopEntry* match(const std::string& instance, const std::string& class_name) const;
  // The entry with this id ("xterm"), or null.
  const DesktopEntry* find(const std::string& id) const;

 private:
  std::vector<DesktopEntry> entries_;
  std::map<std::string, std::size_t> by_id_;
};

}  // namespace tovra_linux::x11
