#pragma once
// The user's defaults on Linux: one string per key in a settings file under the user's
// config folder ($XDG_CONFIG_HOME/tovra/settings.conf, by default
// ~/.config/tovra/settings.conf), in the form of settings_format.h.
//
// The file is read once, at the first request. Every write replaces the whole file
// atomically, so a crash or a full disk leaves either the old file or the new one.
// Failures never throw and never crash: each writes one diagnostic line.
#include <optional>
#include <string>

#include "tovra_linux/config/settings_format.h"

namespace tovra_linux::config {

class DefaultsFile {
 public:
  // The largest settings file that is read; anything bigger is treated as malformed.
  static constexpr std::size_t size_limit = 1 << 20;

  // The file in the user's config folder, located now from the environment.
  DefaultsFile();
  // The file at `path`; absent means there is nowhere to keep settings (no home folder):
  // reads give nothing and writes only report that they were not kept.
  explicit DefaultsFile(std::optional<std::string> path);

  // Where the settings are kept.
  static std::optional<std::string> default_path();
  const std::optional<std::string>& path() const { return path_; }

  // The value stored under the key: what this process last wrote, else what the file
  // held when it was first read. Absent when the key is missing, or when the file is
  // missing, unreadable or larger than size_limit (one diagnostic line on the first
  // read, except for a missing file). Malformed lines are skipped with one diagnostic
  // line counting them.
  std::optional<std::string> read(const std::string& key);

  // Stores the value under the key and rewrites the file: the file as it is now on disk,
  // with every key this process has written set to its latest value, so keys written by
  // others are kept. The folder is created (mode 0700) when missing. On failure the old
  // file stays as it was and one diagnostic line is written; the value is still kept
  // for this process and written again with the next change. A file that exists but
  // cannot be read is never replaced, since that would lose its keys.
  void write(const std::string& key, const std::string& value);

 private:
  void load();

  std::optional<std::string> path_;
  bool loaded_ = false;
  Values read_values_;
  Values written_values_;
};

}  // namespace tovra_linux::config
