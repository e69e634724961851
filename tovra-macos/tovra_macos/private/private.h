#pragma once
// Thin wrappers of the private window-server calls and the private accessibility
// calls. The namespace is `private_` because `private` is a C++ keyword. The
// connection is always the main connection.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tovra_macos/ax/element.h"
#include "tovra_macos/system/value.h"

namespace tovra_macos::private_ {

// The Spaces the windows are on (CGSCopySpacesForWindows, mask 7); empty on failure.
std::vector<std::uint64_t> spaces_for_windows(const std::vector<std::uint32_t>& windows);
// The windows the window server places on the Spaces (CGSCopyWindowsWithOptionsAndTags,
// owner 0, options 2, tags 0); empty on failure.
std::set<std::uint32_t> windows_in_spaces(const std::vector<std::uint64_t>& spaces);
// CGSGetWindowLevel; absent when the call fails.
std::optional<std::int32_t> window_level(std::uint32_t window);
// _AXUIElementGetWindow; absent when the call fails or gives 0.
std::optional<std::uint32_t> window_id(const ax::Element& element);
// The 20-byte remote token naming element `element_id` of process `pid`:
// pid (i32 LE), 4 zero bytes, 0x636F636F (u32 LE), element id (u64 LE).
system::Bytes remote_token(std::int32_t pid, std::uint64_t element_id);
// _AXUIElementCreateWithRemoteToken with that token; absent when no such element.
std::optional<ax::Element> element_with_token(std::int32_t pid, std::uint64_t element_id);
// CGDisplayCreateUUIDFromDisplayID and CFUUIDCreateString.
std::optional<std::string> display_uuid(std::uint32_t display);
// A number as a 64-bit signed integer; absent when not a number.
std::optional<std::int64_t> as_number(const system::Value& value);
// An array of 64-bit signed numbers.
system::Value array_of(const std::vector<std::int64_t>& numbers);

}  // namespace tovra_macos::private_
