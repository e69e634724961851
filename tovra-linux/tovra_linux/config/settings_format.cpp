#include "tovra_linux/config/settings_format.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tovra_linux::config {

namespace {

constexpr char escape_char = '\\';
constexpr char separator = '=';
constexpr char comment = '#';
constexpr char line_end = '\n';
constexpr unsigned char first_printable = 0x20;
constexpr unsigned char delete_byte = 0x7f;
constexpr std::string_view hex_digits = "0123456789abcdef";
constexpr std::string_view header = "# Tovra settings: one key=value per line. Tovra changes only the lines of the keys it sets.\n";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_escaped(std::string& out, std::string_view text, bool is_key) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case separator:
      case comment:
        if (is_key) out += escape_char;
        out += c;
        continue;
      default:
        break;
    }
    if (byte < first_printable || byte == delete_byte) {
      out += "\\x";
      out += hex_digits[byte >> 4];
      out += hex_digits[byte & 0x0f];
    } else {
      out += c;
    }
  }
}

// Reads one escaped field from `line` starting at `at`, up to an unescaped `stop`
// (or the end when stop is 0). Advances `at` past the field (onto the stop character).
// Absent on a bad escape.
std::optional<std::string> read_field(std::string_view line, std::size_t& at, char stop) {
  std::string out;
  while (at < line.size()) {
    const char c = line[at];
    if (stop && c == stop) return out;
    ++at;
    if (c != escape_char) {
      out += c;
      continue;
    }
    if (at >= line.size()) return std::nullopt;
    const char e = line[at++];
    switch (e) {
      case '\\':
      case separator:
      case comment:
        out += e;
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (at + 2 > line.size()) return std::nullopt;
        const int high = hex_value(line[at]);
        const int low = hex_value(line[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        at += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

bool is_blank_or_comment(std::string_view line) { return line.empty() || line.front() == comment; }

// The key and value of a well-formed "key=value" line; absent for any other line.
std::optional<std::pair<std::string, std::string>> parse_line(std::string_view line) {
  std::size_t at = 0;
  auto key = read_field(line, at, separator);
  if (!key || key->empty() || at >= line.size()) return std::nullopt;
  ++at;  // the separator
  auto value = read_field(line, at, 0);
  if (!value) return std::nullopt;
  return std::pair{std::move(*key), std::move(*value)};
}

// The lines of a text, without their line ends; a final line end starts no line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find(line_end);
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

void append_line(std::string& out, const std::string& key, const std::string& value) {
  append_escaped(out, key, true);
  out += separator;
  append_escaped(out, value, false);
  out += line_end;
}

}  // namespace

ParsedSettings parse_settings(std::string_view text) {
  ParsedSettings parsed;
  for (const auto line : split_lines(text)) {
    if (is_blank_or_comment(line)) continue;
    if (auto entry = parse_line(line)) {
      parsed.values[std::move(entry->first)] = std::move(entry->second);
    } else {
      ++parsed.malformed_lines;
    }
  }
  return parsed;
}

std::string format_settings(const Values& values) {
  std::string text(header);
  for (const auto& [key, value] : values) append_line(text, key, value);
  return text;
}

std::string update_settings(std::string_view text, const Values& changes) {
  if (text.empty()) return format_settings(changes);
  const auto lines = split_lines(text);
  // The line that gives each changed key its value now: the last one wins on reading.
  std::map<std::string, std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_blank_or_comment(lines[i])) continue;
    if (auto entry = parse_line(lines[i]); entry && changes.count(entry->first)) last[entry->first] = i;
  }
  std::map<std::size_t, std::string> replaced;  // line index → its key
  for (const auto& [key, index] : last) replaced[index] = key;

  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;  // where line i starts in `text`
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool has_end = at + lines[i].size() < text.size();
    if (auto found = replaced.find(i); found != replaced.end()) {
      append_line(out, found->second, changes.at(found->second));
      if (!has_end) out.pop_back();  // the file ended without a line break; so does it now
    } else {
      out.append(text.substr(at, lines[i].size() + (has_end ? 1 : 0)));
    }
    at += lines[i].size() + 1;
  }
  bool open_line = !out.empty() && out.back() != line_end;
  for (const auto& [key, value] : changes) {
    if (last.count(key)) continue;
    if (open_line) out += line_end, open_line = false;
    append_line(out, key, value);
  }
  return out;
}

}  // namespace tovra_linux::config
