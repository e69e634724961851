#pragma once
// The user's defaults on Linux: one string per key in a settings file under the user's
// config folder ($XDG_CONFIG_HOME/tovra/settings.conf, by default
// ~/.config/tovra/settings.conf), in the form of settings_format.h.
//
// The file is read once, at the first request. Every write replaces the whole file
// atomically, so a crash or a full disk leaves either the old file or the new one.
// Writers are serialised by an advisory lock on "settings.conf.lock" beside the file, so
// two programs saving at once never lose each other's keys. A settings file that is a
// symbolic link is rewritten where the link points, and stays a link.
// Failures never throw and never crash: each writes one diagnostic line.
#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "tovra_linux/config/settings_format.h"

namespace tovra_linux::config {

class DefaultsFile {
 public:
  // The largest settings file that is read; a bigger one is unreadable.
  static constexpr std::size_t size_limit = 1 << 20;
  // The longest a save waits for another writer's lock before it gives up.
  static constexpr std::chrono::milliseconds default_lock_wait{2000};

  // The file in the user's config folder, located now from the environment.
  DefaultsFile();
  // The file at `path`; absent means there is nowhere to keep settings (no home folder):
  // reads give nothing and writes only report that they were not kept.
  explicit DefaultsFile(std::optional<std::string> path,
                        std::chrono::milliseconds lock_wait = default_lock_wait);

  // Where the settings are kept.
  static std::optional<std::string> default_path();
  const std::optional<std::string>& path() const { return path_; }

  // The value stored under the key: what this process last wrote, else what the file
  // held when it was first read. Absent when the key is missing, or when the file is
  // missing, unreadable, not a regular file or larger than size_limit (one diagnostic
  // line on the first read, except for a missing file). Malformed lines are skipped
  // with one diagnostic line counting them.
  std::optional<std::string> read(const std::string& key);

  // Stores the value under the key and saves it: under the lock, the file is read again
  // as it is now on disk, only the line of this key (and of any earlier key whose save
  // failed) is changed or added (update_settings), and the whole file is replaced, so
  // every other line, whoever wrote it, is kept byte for byte.
  // The folder is created (mode 0700) when missing. On failure the old file stays byte
  // for byte as it was and one diagnostic line is written; the value is still kept for
  // this process and saved again with the next change. A file that exists but cannot be
  // read whole (no permission, not a regular file, too large) is never replaced, since
  // that would lose its keys.
  void write(const std::string& key, const std::string& value);

 private:
  void load();
  // Saves the unsaved keys; nothing on success, else why not (after "was not saved: ").
  std::optional<std::string> save();

  std::optional<std::string> path_;
  std::chrono::milliseconds lock_wait_;
  bool loaded_ = false;
  Values read_values_;
  Values written_values_;
  std::set<std::string> unsaved_;  // keys written since the last successful save
};

}  // namespace tovra_linux::config
