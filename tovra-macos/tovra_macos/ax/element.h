#pragma once
// Accessibility elements: an owned element reference with typed reads and
// fire-and-forget writes of its attributes, and converters of raw values.
//
// No read fails loudly: a missing attribute, an accessibility error, a null value or a
// value of another type yields an absent result. Writes and actions ignore the error
// code; the caller learns the outcome from the next notification or read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/opaque.h"
#include "tovra_macos/system/value.h"

namespace tovra_macos::ax {

using system::Value;
using tovra_core::platform::Point;

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// How long any request to another application may wait, in seconds.
inline constexpr float messaging_timeout = 0.2f;

// The attribute, action, role and notification names the program uses.
namespace name {
inline const std::string role = "AXRole";
inline const std::string subrole = "AXSubrole";
inline const std::string title = "AXTitle";
inline const std::string position = "AXPosition";
inline const std::string size = "AXSize";
inline const std::string minimized = "AXMinimized";
inline const std::string full_screen = "AXFullScreen";
inline const std::string windows = "AXWindows";
inline const std::string focused_window = "AXFocusedWindow";
inline const std::string minimize_button = "AXMinimizeButton";
inline const std::string close_button = "AXCloseButton";
inline const std::string children = "AXChildren";
inline const std::string is_application_running = "AXIsApplicationRunning";
inline const std::string url = "AXURL";
inline const std::string status_label = "AXStatusLabel";

inline const std::string raise = "AXRaise";
inline const std::string press = "AXPress";

inline const std::string window_role = "AXWindow";
inline const std::string standard_window = "AXStandardWindow";
inline const std::string dialog = "AXDialog";
inline const std::string list = "AXList";
inline const std::string application_dock_item = "AXApplicationDockItem";
}  // namespace name

class Element {
 public:
  // Takes over a raw value that must be an accessibility element.
  explicit Element(Value element);

  // AXUIElementCreateApplication with the 0.2 s messaging timeout set on it.
  static Element application(std::int32_t pid);

  const Value& raw() const { return element_; }

  // AXUIElementCopyAttributeValue: the raw value, or absent.
  std::optional<Value> attribute(const std::string& name) const;
  // One batched read (AXUIElementCopyMultipleAttributeValues, options 0): one entry per
  // name, in order; an accessibility error value is absent; if the call itself fails,
  // every entry is absent. Always as many entries as names.
  std::vector<std::optional<Value>> values(const std::vector<std::string>& names) const;
  // The accessibility elements in the array value, in order; other entries skipped.
  std::vector<Element> elements(const std::string& name) const;
  std::optional<std::string> string(const std::string& name) const;
  std::optional<Point> point(const std::string& name) const;
  std::optional<Size> size(const std::string& name) const;
  // The path of a URL value.
  std::optional<std::string> path(const std::string& name) const;

  void set_point(const std::string& name, double x, double y) const;
  void set_size(const std::string& name, double width, double height) const;
  void set_boolean(const std::string& name, bool flag) const;
  // AXUIElementPerformAction; the error code is ignored.
  void perform(const std::string& action) const;

  // CFEqual of the two elements.
  friend bool operator==(const Element& a, const Element& b) { return equal(a.element_, b.element_); }

 private:
  Value element_;
};

// Converters of raw values (the entries of `values`).
std::optional<bool> bool_of(const std::optional<Value>& value);
std::optional<Size> size_of(const std::optional<Value>& value);
std::optional<Point> point_of(const std::optional<Value>& value);
std::optional<std::string> string_of(const std::optional<Value>& value);

// Sets the global messaging timeout (0.2 s) on the system-wide element. Once, at start.
void bound_waits();

// The model's opaque element around an accessibility element, and back.
tovra_core::platform::Element to_platform(const Element& element);
// Absent when the handle is empty or not an accessibility element of this layer.
std::optional<Element> from_platform(const tovra_core::platform::Element& element);

}  // namespace tovra_macos::ax
