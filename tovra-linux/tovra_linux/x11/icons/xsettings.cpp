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

XSettings::XSettings(Connection& connection) : connection_(connection) { ask_owner(); }

void XSettings::ask_owner() {
  auto* c = connection_.get();
  owner_read_ = {c, xcb_get_selection_owner(c, connection_.atoms()._XSETTINGS_S0)};
  xcb_flush(c);
}

void XSettings::on_event(const xcb_generic_event_t& event) {
  constexpr std::uint8_t type_mask = 0x7f;
  const auto type = event.response_type & type_mask;
  if (owner_ == XCB_WINDOW_NONE) return;
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (e.window != owner_ || e.atom != connection_.atoms()._XSETTINGS_SETTINGS) return;
    settings_read_ = request_property(connection_.get(), owner_, e.atom);
    xcb_flush(connection_.get());
  } else if (type == XCB_DESTROY_NOTIFY) {
    const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
    if (e.window != owner_) return;
    // The daemon ended; another may take over: asked again when a setting is wanted.
    owner_ = XCB_WINDOW_NONE;
    settings_read_ = {};
    blob_.clear();
  }
}

std::optional<std::string> XSettings::string(std::string_view name) {
  auto* c = connection_.get();
  const auto& atoms = connection_.atoms();
  if (owner_ == XCB_WINDOW_NONE && !owner_read_.held()) ask_owner();
  if (owner_read_.held()) {
    auto owner = own(xcb_get_selection_owner_reply(c, owner_read_.take(), nullptr));
    owner_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    if (owner_ != XCB_WINDOW_NONE) {
      // Its changes and its end reach on_event.
      const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, owner_, XCB_CW_EVENT_MASK, &mask);
      settings_read_ = request_property(c, owner_, atoms._XSETTINGS_SETTINGS);
    }
  }
  if (settings_read_.held()) {
    auto reply = read_property(c, std::move(settings_read_));
    blob_ = reply && reply->format == 8 ? std::string(bytes(reply.get())) : std::string();
  }
  connection_.replies_read();
  if (owner_ == XCB_WINDOW_NONE) return std::nullopt;
  return xsettings_string(blob_, name);
}

}  // namespace tovra_linux::x11
