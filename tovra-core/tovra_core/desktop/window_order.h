#pragma once
// The order in which windows are listed: by application name, then title, then id,
// with names and titles compared lower-cased (full Unicode lower-casing) as bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace tovra_core::desktop {

// A window's sort key, lower-cased once so that sorting compares bytes only.
struct WindowKey {
  std::string name;   // the application's name, lower-cased
  std::string title;  // the window's title, lower-cased
  std::uint32_t id = 0;
};

// Builds the key from the application's name, the window's title and its id.
WindowKey window_key(std::string_view name, std::string_view title, std::uint32_t id);

// True when a sorts before b: lower-cased names as byte strings (a prefix first), then
// lower-cased titles the same way, then the smaller id.
bool window_order(const WindowKey& a, const WindowKey& b);

}  // namespace tovra_core::desktop
