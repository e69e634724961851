#include "tovra_linux/config/defaults_file.h"

#include <cerrno>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/config/config_folder.h"
#include "tovra_linux/config/error_text.h"
#include "tovra_linux/config/read_file.h"
#include "tovra_linux/config/replace_file.h"

namespace tovra_linux::config {

namespace {

constexpr std::string_view settings_folder = "/tovra";
constexpr std::string_view settings_file = "/settings.conf";

std::string describe(const std::string& path) { return "settings file " + path; }

// The values of the file's text, reporting malformed lines; `report` is false when the
// same problem was already reported.
Values values_of(const std::string& path, const FileContents& contents, bool report) {
  if (contents.too_large) {
    if (report) {
      tovra_core::diagnose(describe(path) + " is larger than " + std::to_string(DefaultsFile::size_limit) +
                           " bytes; its settings are ignored");
    }
    return {};
  }
  if (!contents.text) return {};
  ParsedSettings parsed = parse_settings(*contents.text);
  if (parsed.malformed_lines > 0 && report) {
    tovra_core::diagnose(describe(path) + ": ignored " + std::to_string(parsed.malformed_lines) + " malformed line" +
                         (parsed.malformed_lines == 1 ? "" : "s"));
  }
  return std::move(parsed.values);
}

}  // namespace

DefaultsFile::DefaultsFile() : DefaultsFile(default_path()) {}

DefaultsFile::DefaultsFile(std::optional<std::string> path) : path_(std::move(path)) {}

std::optional<std::string> DefaultsFile::default_path() {
  auto home = config_home();
  if (!home) return std::nullopt;
  return *home + std::string(settings_folder) + std::string(settings_file);
}

void DefaultsFile::load() {
  if (loaded_) return;
  loaded_ = true;
  if (!path_) {
    tovra_core::diagnose("no home folder was found, so settings start from their defaults");
    return;
  }
  const FileContents contents = read_file(*path_, size_limit);
  if (contents.error && contents.error != ENOENT) {
    tovra_core::diagnose(describe(*path_) + " could not be read: " + error_text(contents.error));
    return;
  }
  read_values_ = values_of(*path_, contents, true);
}

std::optional<std::string> DefaultsFile::read(const std::string& key) {
  load();
  if (auto found = written_values_.find(key); found != written_values_.end()) return found->second;
  if (auto found = read_values_.find(key); found != read_values_.end()) return found->second;
  return std::nullopt;
}

void DefaultsFile::write(const std::string& key, const std::string& value) {
  load();
  written_values_[key] = value;
  const std::string not_saved = "the setting " + key + " was not saved";
  if (!path_) {
    tovra_core::diagnose(not_saved + ": no home folder was found");
    return;
  }
  const FileContents current = read_file(*path_, size_limit);
  if (current.error && current.error != ENOENT) {
    tovra_core::diagnose(not_saved + ": " + describe(*path_) + " could not be read: " + error_text(current.error));
    return;
  }
  // Problems of the current text were reported when it was first read.
  Values values = values_of(*path_, current, false);
  for (const auto& [written_key, written_value] : written_values_) values[written_key] = written_value;

  if (int error = ensure_folder(parent_folder(*path_))) {
    tovra_core::diagnose(not_saved + ": the folder of " + describe(*path_) + " could not be made: " +
                         error_text(error));
    return;
  }
  if (auto error = replace_file(*path_, format_settings(values))) {
    tovra_core::diagnose(not_saved + ": " + describe(*path_) + " could not be written: " + error_text(*error));
  }
}

}  // namespace tovra_linux::config
