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
  std::string name;  // Name= of the [Desktop Entry] group, in the user's language when given
  std::string icon;  // Icon=
  std::string startup_wm_class;  // StartupWMClass=
  bool hidden = false;           // NoDisplay=true or Hidden=true
  friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// The locale that names are shown in: the first set of LC_ALL, LC_MESSAGES and LANG;
// empty for none, "C" or "POSIX".
std::string message_locale();

// The localized keys to look for, most specific first, for a locale of the form
// lang_COUNTRY.ENCODING@MODIFIER (each part but lang optional; the encoding is
// ignored): "lang_COUNTRY@MODIFIER", "lang_COUNTRY", "lang@MODIFIER", "lang". Empty
// for an empty locale.
std::vector<std::string> locale_keys(std::string_view locale);

// Reads the [Desktop Entry] group of a file's text; absent when it has no Name= or is
// not an Application. `name` is the Name[xx]= of the first of `locale_keys(locale)`
// the group has, else Name=.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text, std::string id, std::string path,
                                                std::string_view locale = {});

// The applications folders in precedence order: $XDG_DATA_HOME (default
// ~/.local/share), then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share),
// each with "/applications" appended.
std::vector<std::string> applications_folders();

// Every desktop entry of the folders; an id found in an earlier folder shadows the
// same id later.
class DesktopEntries {
 public:
  // Scans the folders now, naming the entries for the locale.
  explicit DesktopEntries(const std::vector<std::string>& folders = applications_folders(),
                          const std::string& locale = message_locale());

  // The entry of a window, matched as the desktop matches it, the first way that finds
  // one: the entry whose id is the window's application id (_GTK_APPLICATION_ID), one
  // whose StartupWMClass equals the WM_CLASS instance, then the class; one whose id
  // equals the instance, then the class, as written ("org.example.Viewer") or
  // lower-cased with spaces as dashes ("Fancy Term" → "fancy-term"). Empty strings
  // match nothing. Null when no way matches.
  const DesktopEntry* match(const std::string& application_id, const std::string& instance,
                            const std::string& class_name) const;
  // The entry with this id ("xterm"), or null.
  const DesktopEntry* find(const std::string& id) const;

 private:
  std::vector<DesktopEntry> entries_;
  std::map<std::string, std::size_t> by_id_;
};

}  // namespace tovra_linux::x11
