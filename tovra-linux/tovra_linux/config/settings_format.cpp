#include "tovra_linux/config/settings_format.h"

#include <optional>

namespace tovra_linux::config {

namespace {

constexpr char escape_char = '\\';
constexpr char separator = '=';
constexpr char comment = '#';
constexpr char line_end = '\n';
constexpr unsigned char first_printable = 0x20;
constexpr unsigned char delete_byte = 0x7f;
constexpr std::string_view hex_digits = "0123456789abcdef";
constexpr std::string_view header = "# Tovra settings, rewritten whenever a setting changes. One key=value per line.\n";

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

}  // namespace

ParsedSettings parse_settings(std::string_view text) {
  ParsedSettings parsed;
  while (!text.empty()) {
    const auto end = text.find(line_end);
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == comment) continue;

    std::size_t at = 0;
    auto key = read_field(line, at, separator);
    if (!key || key->empty() || at >= line.size()) {
      ++parsed.malformed_lines;
      continue;
    }
    ++at;  // the separator
    auto value = read_field(line, at, 0);
    if (!value) {
      ++parsed.malformed_lines;
      continue;
    }
    parsed.values[std::move(*key)] = std::move(*value);
  }
  return parsed;
}

std::string format_settings(const Values& values) {
  std::string text(header);
  for (const auto& [key, value] : values) {
    append_escaped(text, key, true);
    text += separator;
    append_escaped(text, value, false);
    text += line_end;
  }
  return text;
}

}  // namespace tovra_linux::config
