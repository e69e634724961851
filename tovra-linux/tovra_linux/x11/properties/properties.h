#pragma once
// Reading window properties: sending the request, and turning a reply into values. The
// parsers check the reply's format and length before touching its bytes, so a property
// whose declared length lies yields what is really there and nothing more.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

using PropertyReply = Reply<xcb_get_property_reply_t>;
using PendingProperty = Pending<xcb_get_property_cookie_t>;

// Longest property read, in 32-bit units (16 MiB): big enough for any icon set.
inline constexpr std::uint32_t kMaxPropertyLength = 4u * 1024 * 1024;

// Sends a GetProperty for the whole property (of any type). Its reply is discarded
// unless read with `read_property`.
PendingProperty request_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                           std::uint32_t max_length = kMaxPropertyLength);
// Reads the reply; empty on error or when the property does not exist.
PropertyReply read_property(xcb_connection_t* c, PendingProperty&& pending);

// 32-bit values (CARDINAL, WINDOW, ATOM); empty for another format or no reply.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply);
// The first 32-bit value, if any.
std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply);
// 8-bit data as bytes; empty for another format.
std::string_view bytes(const xcb_get_property_reply_t* reply);
// A text property as UTF-8: UTF8_STRING and other 8-bit text are taken as UTF-8 with every
// invalid sequence replaced by U+FFFD; STRING (Latin-1) is converted.
std::optional<std::string> text(const xcb_get_property_reply_t* reply, xcb_atom_t utf8_string);
// NUL-separated 8-bit strings (WM_CLASS, _NET_DESKTOP_NAMES), each made valid UTF-8.
std::vector<std::string> string_list(const xcb_get_property_reply_t* reply);

// `raw` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view raw);
// Latin-1 bytes as UTF-8.
std::string latin1_to_utf8(std::string_view raw);

}  // namespace tovra_linux::x11
