// Window properties as a hostile client can set them, seen as the X server's reply: the
// decoders of text (UTF8_STRING, STRING, string lists), 32-bit values, struts and
// _NET_WM_ICON.
//
// Input: byte 0 picks the format (8, 16, 32 or any other value), byte 1 the type,
// bytes 2-5 the declared value length (which may lie), the rest the value. The reply is
// laid out as the X library hands it over: the 32-byte header followed by exactly the
// bytes the reply's length field covers, so reading past them is caught.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "tovra_linux/x11/icons/net_wm_icon.h"
#include "tovra_linux/x11/properties/properties.h"
#include "tovra_linux/x11/screens/struts.h"

namespace {

constexpr std::size_t kHeader = 6;
constexpr std::uint8_t kFormats[] = {8, 16, 32};
constexpr xcb_atom_t kUtf8String = 300;  // any atom number the server might give it
constexpr std::uint32_t kIconSize = 48;

bool valid_utf8(const std::string& s) { return tovra_linux::x11::valid_utf8(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_linux::x11;
  if (size < kHeader) return 0;
  const std::uint8_t format = data[0] < 3 * 80 ? kFormats[data[0] % 3] : data[0];
  const xcb_atom_t type = data[1] % 2 ? xcb_atom_t{XCB_ATOM_STRING} : (data[1] % 4 == 2 ? kUtf8String : xcb_atom_t{XCB_ATOM_CARDINAL});
  std::uint32_t value_len;
  std::memcpy(&value_len, data + 2, sizeof value_len);
  const std::size_t bytes_given = size - kHeader;
  const std::size_t units = (bytes_given + 3) / 4;

  const std::size_t total = sizeof(xcb_get_property_reply_t) + units * 4;
  auto* reply = static_cast<xcb_get_property_reply_t*>(std::calloc(1, total));
  reply->response_type = XCB_GET_PROPERTY;
  reply->format = format;
  reply->length = static_cast<std::uint32_t>(units);
  reply->type = type;
  reply->value_len = value_len;
  std::memcpy(reply + 1, data + kHeader, bytes_given);

  const auto values = cardinals(reply);
  FUZZ_CHECK(values.size() * 4 <= units * 4);
  (void)cardinal(reply);
  FUZZ_CHECK(bytes(reply).size() <= units * 4);
  if (auto t = text(reply, kUtf8String)) FUZZ_CHECK(valid_utf8(*t));
  for (const auto& s : string_list(reply)) FUZZ_CHECK(valid_utf8(s));

  constexpr std::uint32_t kRootWidth = 2560, kRootHeight = 1440;
  if (auto strut = strut_from(values, kRootWidth, kRootHeight)) {
    const tovra_core::platform::Frame monitor{0, 0, 1280, 800};
    const auto usable = usable_frame(monitor, {*strut}, kRootWidth, kRootHeight);
    FUZZ_CHECK(usable.width > 0 && usable.height > 0);
  }
  if (auto icon = pick_net_wm_icon(values, kIconSize)) {
    FUZZ_CHECK(icon->width() > 0 && icon->height() > 0 && icon->width() <= 1024 && icon->height() <= 1024);
  }
  std::free(reply);
  return 0;
}
