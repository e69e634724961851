#include "tovra_linux/x11/icons/xsettings.h"

#include <cstdint>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

constexpr std::uint8_t kMsbFirst = 1;
constexpr std::uint8_t kTypeInteger = 0;
constexpr std::uint8_t kTypeString = 1;
constexpr std::uint8_t kTypeColor = 2;
constexpr std::size_t kHeaderSize = 12;  // byte order and padding, serial, count
constexpr std::size_t kColorSize = 8;    // four 16-bit channels
// More settings than any daemon publishes; a count beyond it is damage.
constexpr std::uint32_t kMaxSettings = 4096;

// A cursor over the blob that reads numbers in the blob's byte order and reports
// running past the end instead of reading there.
class Cursor {
 public:
  Cursor(std::string_view blob, bool msb_first) : blob_(blob), msb_(msb_first) {}

  bool skip(std::size_t n) {
    if (blob_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  std::optional<std::uint32_t> number(std::size_t width) {
    if (blob_.size() - at_ < width) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const auto byte = static_cast<std::uint8_t>(blob_[at_ + (msb_ ? i : width - 1 - i)]);
      value = (value << 8) | byte;
    }
    at_ += width;
    return value;
  }
  // `n` bytes, then the padding to a multiple of four.
  std::optional<std::string_view> padded(std::size_t n) {
    const std::size_t whole = (n + 3) / 4 * 4;
    if (blob_.size() - at_ < whole) return std::nullopt;
    auto out = blob_.substr(at_, n);
    at_ += whole;
    return out;
  }

 private:
  std::string_view blob_;
  bool msb_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> xsettings_string(std::string_view blob, std::string_view name) {
  if (blob.size() < kHeaderSize) return std::nullopt;
  Cursor in(blob, static_cast<std::uint8_t>(blob[0]) == kMsbFirst);
  in.skip(4);
  in.number(4);  // serial
  const auto count = in.number(4);
  if (!count || *count > kMaxSettings) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto type = in.number(1);
    if (!type || !in.skip(1)) return std::nullopt;
    const auto name_length = in.number(2);
    if (!name_length) return std::nullopt;
    const auto key = in.padded(*name_length);
    if (!key || !in.number(4)) return std::nullopt;  // the name, then the last-change serial
    switch (*type) {
      case kTypeInteger:
        if (!in.skip(4)) return std::nullopt;
        break;
      case kTypeString: {
        const auto length = in.number(4);
        if (!length) return std::nullopt;
        const auto value = in.padded(*length);
        if (!value) return std::nullopt;
        if (*key == name) return valid_utf8(*value);
        break;
      }
      case kTypeColor:
        if (!in.skip(kColorSize)) return std::nullopt;
        break;
      default:
        return std::nullopt;  // an unknown type: its size cannot be known
    }
  }
  return std::nullopt;
}

std::optional<std::string> read_xsettings_string(Connection& connection, std::string_view name) {
  auto* c = connection.get();
  const auto& atoms = connection.atoms();
  auto owner = own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms._XSETTINGS_S0), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
  auto reply = read_property(c, request_property(c, owner->owner, atoms._XSETTINGS_SETTINGS));
  connection.replies_read();
  if (!reply || reply->format != 8) return std::nullopt;
  return xsettings_string(bytes(reply.get()), name);
}

}  // namespace tovra_linux::x11
