/*
 * Sends GetProperty requests and turns their replies into numbers, raw bytes or UTF-8 text. Every
 * parser checks the reply's format, then reads at most value_size bytes, the smaller of the
 * declared value length and what the reply's own length covers. valid_utf8 walks the input with
 * decode_utf8 and puts U+FFFD in place of each invalid step. latin1_to_utf8 encodes each byte of
 * 0x80 or above as two bytes.
 */
#include "tovra_linux/x11/properties/properties.h"

#include <algorithm>
#include <cstring>

#include "tovra_core/text/utf8.h"

namespace tovra_linux::x11 {
namespace {
// The UTF-8 bytes of U+FFFD, the replacement character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::size_t kReplyUnit = 4;  // a reply's length counts 4-byte units

// The bytes of the value that the reply really holds: the declared value length
// (value_len in units of the format), cut to what the reply's own length covers, so a
// lying value_len never reaches past the reply.
std::size_t value_size(const xcb_get_property_reply_t* reply) {
  const int declared = xcb_get_property_value_length(reply);
  if (declared <= 0) return 0;
  // For example, a value_len claiming 100 bytes in a reply whose length is 10 units yields 40
  // bytes.
  const std::size_t held = std::size_t(reply->length) * kReplyUnit;
  return std::min(static_cast<std::size_t>(declared), held);
}
}

PendingProperty request_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                 std::uint32_t max_length) {
  // delete is 0, so reading leaves the property in place. The read starts at offset 0 and covers
  // at most max_length 32-bit units.
  return {c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, max_length)};
}

PropertyReply read_property(xcb_connection_t* c, PendingProperty&& pending) {
  if (!pending.held()) return nullptr;
  auto reply = own(xcb_get_property_reply(c, pending.take(), nullptr));
  // The server answers a missing property with type NONE, and that is treated like an error.
  if (reply && reply->type == XCB_ATOM_NONE) reply.reset();
  return reply;
}

std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32) return {};
  // Whole 32-bit values only: 10 bytes give 2 values. memcpy copies them without assuming the
  // value's alignment.
  const std::size_t count = value_size(reply) / sizeof(std::uint32_t);
  if (count == 0) return {};
  std::vector<std::uint32_t> values(count);
  std::memcpy(values.data(), xcb_get_property_value(reply), count * sizeof(std::uint32_t));
  return values;
}

std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32 || value_size(reply) < sizeof(std::uint32_t)) return std::nullopt;
  std::uint32_t value;
  std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
  return value;
}

std::string_view bytes(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 8) return {};
  const std::size_t length = value_size(reply);
  if (length == 0) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply)), length};
}

std::optional<std::string> text(const xcb_get_property_reply_t* reply, xcb_atom_t utf8_string) {
  if (!reply || reply->format != 8) return std::nullopt;
  auto raw = bytes(reply);
  // Only type STRING is converted from Latin-1, and only when the caller's UTF-8 atom is a
  // different atom.
  if (reply->type == XCB_ATOM_STRING && reply->type != utf8_string) return latin1_to_utf8(raw);
  return valid_utf8(raw);
}

std::vector<std::string> string_list(const xcb_get_property_reply_t* reply) {
  std::vector<std::string> out;
  auto raw = bytes(reply);
  while (!raw.empty()) {
    // "a\0b\0" gives "a" and "b", because the trailing NUL leaves nothing to read. "a\0\0b" gives
    // "a", "" and "b".
    const auto end = raw.find('\0');
    out.push_back(valid_utf8(raw.substr(0, end)));
    if (end == std::string_view::npos) break;
    raw.remove_prefix(end + 1);
  }
  return out;
}

std::string valid_utf8(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  while (!raw.empty()) {
    const auto step = tovra_core::text::decode_utf8(raw);
    if (step.valid) {
      // A valid sequence is copied unchanged. An invalid step of any length becomes one U+FFFD.
      out.append(raw.substr(0, step.length));
    } else {
      out += kReplacement;
    }
    raw.remove_prefix(step.length);
  }
  return out;
}

std::string latin1_to_utf8(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (char ch : raw) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      // For example, 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte and the low
      // six into the continuation byte.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

}  // namespace tovra_linux::x11
