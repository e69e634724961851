/*
 * Reads and writes this program's XDG autostart entry. enabled reads the entry file and looks for
 * a line that switches it off. set either unlinks the file, or builds the entry from the program's
 * own path and replaces the file with it. The Exec line comes from exec_value. It first quotes and
 * escapes the path by the Exec rules, then applies the general string escapes to the whole
 * argument, in that order.
 */
#include "tovra_linux/config/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/config/config_folder.h"
#include "tovra_linux/config/error_text.h"
#include "tovra_linux/config/read_file.h"
#include "tovra_linux/config/replace_file.h"

namespace tovra_linux::config {

namespace {

constexpr std::string_view autostart_folder = "/autostart";
constexpr std::string_view entry_file = "/tovra.desktop";
constexpr const char* own_program = "/proc/self/exe";
constexpr mode_t entry_mode = 0644;
constexpr std::size_t entry_size_limit = 1 << 16;
constexpr std::size_t first_path_buffer = 256;
constexpr std::size_t last_path_buffer = 1 << 16;
constexpr std::string_view no_home = "no home folder was found";

// Characters after which an Exec argument must be quoted.
constexpr std::string_view reserved_in_exec = " \t\n\"'\\><~|&;$*?#()`";
// Characters that must be preceded by a backslash inside a quoted Exec argument.
constexpr std::string_view escaped_in_quotes = "\"`$\\";
// Lines with which desktop settings tools switch an entry off without removing it.
constexpr std::string_view switched_off[] = {"Hidden=true", "X-GNOME-Autostart-enabled=false"};

// The absolute path of this program; the errno when it cannot be found.
int own_path(std::string& path) {
  // Doubles the buffer from 256 up to 65536 bytes. readlink adds no terminating null and cuts a
  // long path without an error, so a length equal to the buffer size may be a cut path, and the
  // loop tries again with a bigger buffer.
  for (std::size_t size = first_path_buffer; size <= last_path_buffer; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = ::readlink(own_program, buffer.data(), buffer.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      path.assign(buffer.data(), static_cast<std::size_t>(length));
      return 0;
    }
  }
  // Even a 65536-byte buffer was filled, so the path counts as too long.
  return ENAMETOOLONG;
}

// The general escapes of a desktop entry string value.
std::string escape_string(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string exec_value(const std::string& program) {
  std::string argument;
  // Quoting is decided once for the whole path: one reserved character anywhere, such as the space
  // in "/opt/my app/tovra", quotes all of it.
  const bool quote = program.find_first_of(reserved_in_exec) != std::string::npos;
  if (quote) argument += '"';
  for (char c : program) {
    if (c == '%') {
      argument += "%%";  // field codes start with "%"
      continue;
    }
    // The characters escaped inside quotes are all in reserved_in_exec, so they only appear when
    // the path is quoted.
    if (quote && escaped_in_quotes.find(c) != std::string_view::npos) argument += '\\';
    argument += c;
  }
  if (quote) argument += '"';
  // The general escapes come last, so a backslash added inside the quotes is doubled again. For
  // example, "/a b$" becomes "/a b\$" and then "/a b\\$" in the file.
  return escape_string(argument);
}

std::string autostart_entry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tovra\n"
         "Comment=Window panel, previews, move and resize gestures\n"
         "Exec=" +
         exec_value(program) +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Autostart::Autostart() : Autostart(default_path()) {}

Autostart::Autostart(std::optional<std::string> path) : path_(std::move(path)) {}

std::optional<std::string> Autostart::default_path() {
  auto home = config_home();
  if (!home) return std::nullopt;
  return *home + std::string(autostart_folder) + std::string(entry_file);
}

bool Autostart::enabled() const {
  if (!path_) return false;
  const FileContents contents = read_file(*path_, entry_size_limit);
  if (!contents.text) {
    if (!contents.missing()) {
      tovra_core::diagnose("autostart entry " + *path_ + " could not be read: " +
                           failure_reason(contents, entry_size_limit));
    }
    return false;
  }
  std::string_view text = *contents.text;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Each line is compared whole, so "Hidden = true" or a line ending in '\r' does not switch the
    // entry off.
    for (std::string_view off : switched_off) {
      if (line == off) return false;
    }
    // A last line with no newline empties the view and ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return true;
}

std::optional<std::string> Autostart::set(bool on) const {
  if (!path_) return std::string(no_home);
  if (!on) {
    // Removing an entry that is already missing counts as success; any other unlink failure is
    // reported with its errno text.
    if (::unlink(path_->c_str()) != 0 && errno != ENOENT) return error_text(errno);
    return std::nullopt;
  }
  std::string program;
  // The program's path is found before anything is created, so a failure here leaves the disk
  // untouched.
  if (int error = own_path(program)) return error_text(error);
  if (int error = ensure_folder(parent_folder(*path_))) return error_text(error);
  // Writes the entry with mode 0644; the folder above was created first with mode 0700 for any
  // missing part.
  if (auto error = replace_file(*path_, autostart_entry(program), entry_mode)) return error_text(*error);
  return std::nullopt;
}

}  // namespace tovra_linux::config
