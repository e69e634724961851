/*
 * Wraps private window-server and accessibility calls, always on the main connection, and turns
 * the system's dynamic Values into plain numbers, sets and optionals. Window and Space ids are
 * widened to int64 and packed into a Value array with array_of before each window-server call.
 * Answers are read back entry by entry with as_number, and any entry that is not a number is
 * skipped. The accessibility helpers build a 20-byte remote token for an element and ask the
 * system for the element it names.
 */
#include "tovra_macos/private/private.h"

#include "tovra_macos/system/system.h"

namespace tovra_macos::private_ {

namespace {
// These values are passed unchanged to the private calls below; token_size fixes the token buffer
// at 20 bytes.
constexpr std::int32_t all_spaces_mask = 7;
constexpr std::uint32_t windows_in_spaces_options = 2;
constexpr std::uint32_t token_magic = 0x636F636F;
constexpr std::size_t token_size = 20;
}  // namespace

std::vector<std::uint64_t> spaces_for_windows(const std::vector<std::uint32_t>& windows) {
  // uint32 window ids widen to int64 without loss, because the array holds signed 64-bit numbers.
  std::vector<std::int64_t> numbers(windows.begin(), windows.end());
  auto result = system::cgs_copy_spaces_for_windows(system::cgs_main_connection_id(), all_spaces_mask, array_of(numbers));
  std::vector<std::uint64_t> out;
  // A result that is not an array, or entries that are not numbers, give fewer ids or none rather
  // than an error, so an empty vector covers both a failed call and windows on no Space.
  if (auto list = result.as_array())
    for (const auto& v : *list)
      if (auto n = as_number(v)) out.push_back(std::uint64_t(*n));
  return out;
}

std::set<std::uint32_t> windows_in_spaces(const std::vector<std::uint64_t>& spaces) {
  std::vector<std::int64_t> numbers(spaces.begin(), spaces.end());
  // The tags are in/out arguments of the call; both start at zero, and whatever the call writes
  // back is ignored.
  std::uint64_t set_tags = 0, clear_tags = 0;
  auto result = system::cgs_copy_windows_with_options_and_tags(system::cgs_main_connection_id(), 0, array_of(numbers),
                                                               windows_in_spaces_options, set_tags, clear_tags);
  // A std::set drops duplicate window ids and keeps them in ascending order, whatever order the
  // window server lists them in.
  std::set<std::uint32_t> out;
  if (auto list = result.as_array())
    for (const auto& v : *list)
      if (auto n = as_number(v)) out.insert(std::uint32_t(*n));
  return out;
}

std::optional<std::int32_t> window_level(std::uint32_t window) {
  std::int32_t level = 0;
  if (system::cgs_get_window_level(system::cgs_main_connection_id(), window, level) != system::cg_success)
    return std::nullopt;
  return level;
}

std::optional<std::uint32_t> window_id(const ax::Element& element) {
  std::uint32_t id = 0;
  // A reported id of 0 is treated the same as a failed call.
  if (system::ax_get_window(element.raw(), id) != system::ax_success || id == 0) return std::nullopt;
  return id;
}

system::Bytes remote_token(std::int32_t pid, std::uint64_t element_id) {
  system::Bytes token(token_size, 0);
  // put writes a value little-endian, low byte first. Example: pid 0x1234 at offset 0 writes 0x34,
  // 0x12, 0x00, 0x00. Bytes 4 to 7 are never written and stay zero.
  auto put = [&](std::size_t at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) token[at + i] = std::uint8_t(value >> (8 * i));
  };
  put(0, std::uint32_t(pid), 4);
  put(8, token_magic, 4);
  // The element id fills bytes 12 through 19, which ends the 20-byte token exactly.
  put(12, element_id, 8);
  return token;
}

std::optional<ax::Element> element_with_token(std::int32_t pid, std::uint64_t element_id) {
  auto element = system::ax_create_with_remote_token(system::Value::data(remote_token(pid, element_id)));
  // Anything other than an element, such as a null Value, means the token names no element.
  if (element.type() != system::Value::Type::Element) return std::nullopt;
  return ax::Element(element);
}

std::optional<std::string> display_uuid(std::uint32_t display) {
  auto uuid = system::cg_display_create_uuid_from_display_id(display);
  if (!uuid) return std::nullopt;
  return system::cf_uuid_create_string(*uuid);
}

std::optional<std::int64_t> as_number(const system::Value& value) { return value.as_int64(); }

// Reserves once, then wraps each number as an integer Value, keeping the input order.
system::Value array_of(const std::vector<std::int64_t>& numbers) {
  system::Array items;
  items.reserve(numbers.size());
  for (auto n : numbers) items.push_back(system::Value::integer(n));
  return system::Value::array(std::move(items));
}

}  // namespace tovra_macos::private_
