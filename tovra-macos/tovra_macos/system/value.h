#pragma once
// The values that cross the system seam: a small, reference-counted stand-in for the
// CoreFoundation objects the accessibility interface, the window server and AppKit
// hand out (null, boolean, numbers, string, data, URL, array, dictionary, the
// accessibility point, size and error values, and accessibility elements).
//
// A Value is immutable once made; copying it retains the same object, dropping the
// last copy releases it. The typed reads return nothing when the value is of another
// type, so that callers can read a value "as a 64-bit integer" and skip it otherwise.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovra_macos::system {

using Bytes = std::vector<std::uint8_t>;

// The identity of one accessibility element: its process and its element id within
// that process (the id a remote token names).
struct ElementId {
  std::int32_t pid = 0;
  std::uint64_t uid = 0;
  friend bool operator==(const ElementId&, const ElementId&) = default;
};

// Element ids with a fixed meaning in every process.
inline constexpr std::uint64_t application_uid = ~std::uint64_t{0};      // AXUIElementCreateApplication
inline constexpr std::uint64_t system_wide_uid = ~std::uint64_t{0} - 1;  // AXUIElementCreateSystemWide

class Value;
using Array = std::vector<Value>;
using Dictionary = std::vector<std::pair<std::string, Value>>;

struct XY {
  double a = 0;
  double b = 0;
  friend bool operator==(const XY&, const XY&) = default;
};

class Value {
 public:
  enum class Type : std::uint8_t {
    Null,
    Boolean,
    Integer,  // a CFNumber of an integer type
    Real,     // a CFNumber of a floating-point type
    String,
    Data,
    Url,
    Array,
    Dictionary,
    AxPoint,  // an AXValue of type 1
    AxSize,   // an AXValue of type 2
    AxError,  // an AXValue of type 5
    Element,  // an AXUIElement
  };

  // The null value (a nil object).
  Value();

  static Value boolean(bool flag);
  static Value integer(std::int64_t number);
  static Value real(double number);
  static Value string(std::string text);
  static Value data(Bytes bytes);
  // A URL given by its string form, e.g. "file:///Applications/Mail.app/".
  static Value url(std::string address);
  static Value array(Array items);
  static Value dictionary(Dictionary entries);
  static Value point(double x, double y);
  static Value size(double width, double height);
  static Value ax_error(std::int32_t code);
  static Value element(ElementId id);

  Type type() const;
  bool is_null() const { return type() == Type::Null; }

  // Typed reads; each is absent (or null) when the value has another type.
  std::optional<bool> as_boolean() const;
  // Any number as a 64-bit signed integer (a real number is truncated).
  std::optional<std::int64_t> as_int64() const;
  std::optional<double> as_double() const;
  const std::string* as_string() const;
  const Bytes* as_data() const;
  const std::string* as_url() const;
  // The path of a file URL (everything after "file://"), or of any URL after its host.
  std::optional<std::string> url_path() const;
  const Array* as_array() const;
  const Dictionary* as_dictionary() const;
  std::optional<XY> as_point() const;
  std::optional<XY> as_size() const;
  std::optional<std::int32_t> as_ax_error() const;
  std::optional<ElementId> as_element() const;

  // The dictionary entry under `key`; null when missing or when this is no dictionary.
  Value get(std::string_view key) const;

  // Deep equality of two values (CFEqual).
  friend bool equal(const Value& a, const Value& b);

  // True when both refer to the same object.
  bool same_object(const Value& other) const { return node_ == other.node_; }

  struct Node;

 private:
  explicit Value(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

}  // namespace tovra_macos::system
