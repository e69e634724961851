/*
 * Reads .desktop files and finds the one that fits a window. message_locale picks the locale,
 * locale_keys expands it into the Name[...] suffixes to try, and parse_desktop_entry reads one
 * file's [Desktop Entry] group with those suffixes. DesktopEntries scans the folders once at
 * construction and stores entries in a vector that by_id_ indexes by id. find and match return
 * pointers into that vector, which nothing changes after construction.
 */
#include "tovra_linux/x11/applications/desktop_entry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tovra_linux/config/read_file.h"
#include "tovra_linux/xdg/base_dirs.h"

namespace tovra_linux::x11 {
namespace {

// The largest desktop entry read; real ones are a few kilobytes.
constexpr std::size_t kMaxEntrySize = 1 << 20;

std::string lower(std::string s) {
  // Each byte passes through unsigned char, so bytes above 127 reach tolower as valid values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string message_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable is skipped like an unset one.
    if (!value || !*value) continue;
    const std::string_view locale(value);
    // The first non-empty variable decides, so LC_ALL=C yields no locale even when LANG is set.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    return std::string(locale);
  }
  return {};
}

std::vector<std::string> locale_keys(std::string_view locale) {
  std::string_view modifier;
  // For "sr_RS.UTF-8@latin", the modifier "latin" is split off first and the encoding dropped
  // next. That leaves lang "sr" and country "RS", giving the keys sr_RS@latin, sr_RS, sr@latin and
  // sr.
  if (auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  if (auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  std::string_view lang = locale, country;
  if (auto underscore = locale.find('_'); underscore != std::string_view::npos) {
    lang = locale.substr(0, underscore);
    country = locale.substr(underscore + 1);
  }
  std::vector<std::string> keys;
  // A locale that starts with "_" or "@" has no lang and so gives no keys.
  if (lang.empty()) return keys;
  const std::string l(lang), c(country), m(modifier);
  if (!c.empty() && !m.empty()) keys.push_back(l + "_" + c + "@" + m);
  if (!c.empty()) keys.push_back(l + "_" + c);
  if (!m.empty()) keys.push_back(l + "@" + m);
  keys.push_back(l);
  return keys;
}

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text, std::string id, std::string path,
                                                std::string_view locale) {
  DesktopEntry entry{std::move(id), std::move(path), {}, {}, {}, false};
  bool in_group = false;
  std::string type;
  const auto wanted = locale_keys(locale);
  std::map<std::string, std::string> localized;  // Name[xx] by xx, for the wanted xx
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = trim(text.substr(0, end));
    // Without a final newline, the last line is the rest of the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the group, so keys in later groups are ignored; a repeated
      // [Desktop Entry] header starts reading again.
      in_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_group) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    auto key = trim(line.substr(0, eq));
    auto value = std::string(trim(line.substr(eq + 1)));
    if (key.starts_with("Name[") && key.ends_with("]")) {
      // "Name[de]" has size 8, so substr(5, 2) gives "de".
      std::string suffix(key.substr(5, key.size() - 6));
      // Only wanted suffixes are kept. A repeated key keeps its last value, and so do the plain
      // keys below.
      if (std::find(wanted.begin(), wanted.end(), suffix) != wanted.end()) localized[suffix] = value;
    } else if (key == "Name") entry.name = value;
    else if (key == "Icon") entry.icon = value;
    else if (key == "StartupWMClass") entry.startup_wm_class = value;
    else if (key == "Type") type = value;
    else if ((key == "NoDisplay" || key == "Hidden") && value == "true") entry.hidden = true;
  }
  // Type may be absent; only a stated type other than Application rejects the entry.
  if (entry.name.empty() || (!type.empty() && type != "Application")) return std::nullopt;
  for (const auto& suffix : wanted) {
    auto found = localized.find(suffix);
    // An empty localized value falls through to the next, less specific suffix, and in the end to
    // Name=.
    if (found != localized.end() && !found->second.empty()) {
      entry.name = found->second;
      break;
    }
  }
  return entry;
}

std::vector<std::string> applications_folders() { return xdg::data_folders("applications"); }

DesktopEntries::DesktopEntries(const std::vector<std::string>& folders, const std::string& locale) {
  namespace fs = std::filesystem;
  for (const auto& folder : folders) {
    std::error_code ec;
    // A folder that cannot be opened sets ec and is skipped, and an error while iterating ends
    // that folder's scan.
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const auto& file = it->path();
      if (file.extension() != ".desktop") continue;
      // The file id: the path below the folder with "/" turned into "-", less ".desktop".
      auto relative = fs::relative(file, folder, ec).string();
      if (ec) continue;
      std::replace(relative.begin(), relative.end(), '/', '-');
      // "kde/konsole.desktop" below the folder becomes "kde-konsole".
      auto id = relative.substr(0, relative.size() - std::string(".desktop").size());
      // With folders in precedence order, the first folder holding an id wins. An id whose file
      // failed to read or parse holds no place, so a later folder can still supply it.
      if (by_id_.count(id)) continue;
      // Read without blocking: a FIFO or device named *.desktop is skipped, not waited on.
      const auto contents = config::read_file(file.string(), kMaxEntrySize);
      if (!contents.text) continue;
      if (auto entry = parse_desktop_entry(*contents.text, id, file.string(), locale)) {
        // An index is stored rather than a pointer, because entries_ can still reallocate while
        // the scan grows it.
        by_id_.emplace(id, entries_.size());
        entries_.push_back(std::move(*entry));
      }
    }
  }
}

const DesktopEntry* DesktopEntries::match(const std::string& application_id, const std::string& instance,
                                          const std::string& class_name) const {
  if (!application_id.empty()) {
    if (auto* e = find(application_id)) return e;
  }
  // The instance is compared against StartupWMClass across all entries before the class is tried.
  for (const auto* key : {&instance, &class_name}) {
    if (key->empty()) continue;
    for (const auto& e : entries_) {
      if (e.startup_wm_class == *key) return &e;
    }
  }
  // The id as the class gives it ("org.example.Viewer"), then lower-cased with spaces
  // as dashes ("Fancy Term" → "fancy-term").
  for (const auto* key : {&instance, &class_name}) {
    if (key->empty()) continue;
    if (auto* e = find(*key)) return e;
    auto canonical = lower(*key);
    std::replace(canonical.begin(), canonical.end(), ' ', '-');
    if (auto* e = find(canonical)) return e;
  }
  return nullptr;
}

const DesktopEntry* DesktopEntries::find(const std::string& id) const {
  auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : &entries_[found->second];
}

}  // namespace tovra_linux::x11
