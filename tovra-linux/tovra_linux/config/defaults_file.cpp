/*
 * Keeps the settings in two maps: values read from the file once, on first use, and values written
 * during this run, which take precedence when reading. Each write marks its key as unsaved and
 * saves at once. save takes a lock file beside the path, follows the path through links, and reads
 * the file again under the lock. It then merges only the unsaved keys before replacing the file,
 * so changes saved by other writers survive. Failures become diagnostic lines and never stop the
 * program.
 */
#include "tovra_linux/config/defaults_file.h"

#include <cerrno>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/config/config_folder.h"
#include "tovra_linux/config/error_text.h"
#include "tovra_linux/config/file_lock.h"
#include "tovra_linux/config/link_target.h"
#include "tovra_linux/config/read_file.h"
#include "tovra_linux/config/replace_file.h"

namespace tovra_linux::config {

namespace {

constexpr std::string_view settings_folder = "/tovra";
constexpr std::string_view settings_file = "/settings.conf";
constexpr std::string_view lock_suffix = ".lock";

std::string describe(const std::string& path) { return "settings file " + path; }

// Why the file could not be read, after its description.
std::string unreadable(const std::string& path, const FileContents& contents) {
  if (contents.too_large) return describe(path) + " is " + failure_reason(contents, DefaultsFile::size_limit);
  return describe(path) + " could not be read: " + failure_reason(contents, DefaultsFile::size_limit);
}

}  // namespace

DefaultsFile::DefaultsFile() : DefaultsFile(default_path()) {}

DefaultsFile::DefaultsFile(std::optional<std::string> path, std::chrono::milliseconds lock_wait)
    : path_(std::move(path)), lock_wait_(lock_wait) {}

std::optional<std::string> DefaultsFile::default_path() {
  auto home = config_home();
  if (!home) return std::nullopt;
  return *home + std::string(settings_folder) + std::string(settings_file);
}

void DefaultsFile::load() {
  if (loaded_) return;
  // The flag is set before the read, so a file that fails to read is not tried again during this
  // run.
  loaded_ = true;
  if (!path_) {
    tovra_core::diagnose("no home folder was found, so settings start from their defaults");
    return;
  }
  const FileContents contents = read_file(*path_, size_limit);
  if (!contents.text) {
    if (!contents.missing()) {
      // The program goes on with the defaults; the file is left exactly as it is.
      tovra_core::diagnose(unreadable(*path_, contents) + (contents.too_large ? "; its settings are ignored" : ""));
    }
    return;
  }
  ParsedSettings parsed = parse_settings(*contents.text);
  if (parsed.malformed_lines > 0) {
    tovra_core::diagnose(describe(*path_) + ": ignored " + std::to_string(parsed.malformed_lines) + " malformed line" +
                         (parsed.malformed_lines == 1 ? "" : "s"));
  }
  read_values_ = std::move(parsed.values);
}

std::optional<std::string> DefaultsFile::read(const std::string& key) {
  load();
  // A value written in this run wins over the value read at start-up, even when saving it failed.
  if (auto found = written_values_.find(key); found != written_values_.end()) return found->second;
  if (auto found = read_values_.find(key); found != read_values_.end()) return found->second;
  return std::nullopt;
}

void DefaultsFile::write(const std::string& key, const std::string& value) {
  load();
  written_values_[key] = value;
  unsaved_.insert(key);
  if (!path_) {
    tovra_core::diagnose("the setting " + key + " was not saved: no home folder was found");
    return;
  }
  if (auto failure = save()) {
    tovra_core::diagnose("the setting " + key + " was not saved: " + *failure);
    return;
  }
  // unsaved_ is cleared only after a successful save, so the key of a failed write is saved again
  // along with the next write.
  unsaved_.clear();
}

std::optional<std::string> DefaultsFile::save() {
  // Only called from write after it has checked that there is a path.
  const std::string& path = *path_;
  if (int error = ensure_folder(parent_folder(path))) {
    return "the folder of " + describe(path) + " could not be made: " + error_text(error);
  }
  // The lock stays beside the path the program uses, not beside a link's target, so
  // every writer of this path meets the same lock.
  const std::string lock_path = path + std::string(lock_suffix);
  const FileLock lock(lock_path, lock_wait_);
  if (lock.error()) return "the lock file " + lock_path + " could not be taken: " + error_text(lock.error());

  std::string target;
  if (int error = link_target(path, target)) return describe(path) + " could not be followed: " + error_text(error);
  // Read again under the lock: what another writer saved before us is kept.
  const FileContents current = read_file(target, size_limit);
  // A missing file reads as empty and is then created; any other read failure stops the save
  // before anything is written.
  if (!current.text && !current.missing()) return unreadable(path, current);
  Values changes;
  // at cannot throw here, because write puts every key of unsaved_ into written_values_.
  for (const auto& key : unsaved_) changes[key] = written_values_.at(key);

  // When the path is a link, the target's folder is created too, so the file is written where the
  // link points and the link itself stays in place.
  if (target != path) {
    if (int error = ensure_folder(parent_folder(target))) {
      return "the folder of " + describe(target) + " could not be made: " + error_text(error);
    }
  }
  if (auto error = replace_file(target, update_settings(current.text.value_or(std::string()), changes))) {
    return describe(path) + " could not be written: " + error_text(*error);
  }
  return std::nullopt;
}

}  // namespace tovra_linux::config
