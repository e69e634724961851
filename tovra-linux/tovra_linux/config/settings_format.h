#pragma once
// The text form of the settings file: one "key=value" per line, any byte of a key or a
// value escaped so that every string (empty, with "=", line breaks, control bytes)
// survives a round trip. Lines that are empty or start with "#" are ignored.
//
// Escapes, in keys and values: "\\" backslash, "\n" line feed, "\r" carriage return,
// "\t" tab, "\=" equals sign, "\#" number sign, "\xHH" any other byte (two hex digits).
// Writing escapes the backslash and every control byte; in keys also "=" and "#", so
// the first unescaped "=" of a line ends its key. Nothing is trimmed.
//
// The file is the user's as much as ours: a save changes only the lines of the keys it
// sets and keeps every other line (comments, blank lines, keys of other programs or
// versions, malformed lines) byte for byte.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace tovra_linux::config {

using Values = std::map<std::string, std::string>;

struct ParsedSettings {
  Values values;
  // Lines that are neither blank, a comment nor a well-formed "key=value": no unescaped
  // "=", an empty key, or a bad escape. They are skipped; a later line of the same
  // key wins over an earlier one.
  std::size_t malformed_lines = 0;
};

// Reads the text of a settings file.
ParsedSettings parse_settings(std::string_view text);

// The text of a settings file holding exactly `values`, one line each in key order,
// after a comment line. parse_settings gives back the same values.
std::string format_settings(const Values& values);

// `text` with every key of `changes` set to its value: the line that gives a key its
// value now (its last well-formed line) is replaced by the key's new line, and a key
// without one is appended at the end (a text without a final line break gets one
// first). Every other byte stays as it was, so parse_settings of the result is
// parse_settings of `text` with `changes` on top. An empty text gives
// format_settings(changes).
std::string update_settings(std::string_view text, const Values& changes);

}  // namespace tovra_linux::config
