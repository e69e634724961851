/*
 * Backs each Value with a shared, immutable Node that holds a std::variant. The variant's
 * alternative order mirrors Value::Type, so type() is just the variant index, and the null Value
 * is an empty pointer. The static makers wrap their argument in a fresh Node. The typed reads look
 * into it with get_if and yield nothing for any other alternative, except that integers and reals
 * can be read as each other. equal compares identity first, then type and content, recursing
 * through arrays and dictionaries.
 */
#include "tovra_macos/system/value.h"

#include <variant>

namespace tovra_macos::system {

// These wrappers give URLs, points, sizes and error codes their own variant alternatives, so they
// stay distinct from plain strings, pairs of numbers and integers.
struct Url {
  std::string address;
};
struct Point {
  XY xy;
};
struct Size {
  XY xy;
};
struct AxError {
  std::int32_t code;
};

struct Value::Node {
  // The alternatives must stay in the order of Value::Type, because type() casts the index
  // directly. Inserting or moving one would shift every later type.
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Url, Array, Dictionary, Point, Size,
               AxError, ElementId>
      content;
};

namespace {
template <class T>
std::shared_ptr<const Value::Node> make(T content) {
  return std::make_shared<const Value::Node>(Value::Node{std::move(content)});
}
}  // namespace

Value::Value() = default;
Value Value::boolean(bool flag) { return Value(make(flag)); }
Value Value::integer(std::int64_t number) { return Value(make(number)); }
Value Value::real(double number) { return Value(make(number)); }
Value Value::string(std::string text) { return Value(make(std::move(text))); }
Value Value::data(Bytes bytes) { return Value(make(std::move(bytes))); }
Value Value::url(std::string address) { return Value(make(Url{std::move(address)})); }
Value Value::array(Array items) { return Value(make(std::move(items))); }
Value Value::dictionary(Dictionary entries) { return Value(make(std::move(entries))); }
Value Value::point(double x, double y) { return Value(make(Point{{x, y}})); }
Value Value::size(double width, double height) { return Value(make(Size{{width, height}})); }
Value Value::ax_error(std::int32_t code) { return Value(make(AxError{code})); }
Value Value::element(ElementId id) { return Value(make(id)); }

Value::Type Value::type() const {
  // A default-made Value holds no node, and no maker builds a monostate node, so Null only ever
  // comes from this branch.
  if (!node_) return Type::Null;
  return static_cast<Type>(node_->content.index());
}

namespace {
template <class T>
const T* content_of(const std::shared_ptr<const Value::Node>& node) {
  return node ? std::get_if<T>(&node->content) : nullptr;
}
}  // namespace

std::optional<bool> Value::as_boolean() const {
  if (auto p = content_of<bool>(node_)) return *p;
  return std::nullopt;
}
std::optional<std::int64_t> Value::as_int64() const {
  if (auto p = content_of<std::int64_t>(node_)) return *p;
  // A real is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
  if (auto p = content_of<double>(node_)) return static_cast<std::int64_t>(*p);
  return std::nullopt;
}
std::optional<double> Value::as_double() const {
  if (auto p = content_of<double>(node_)) return *p;
  if (auto p = content_of<std::int64_t>(node_)) return static_cast<double>(*p);
  return std::nullopt;
}
const std::string* Value::as_string() const { return content_of<std::string>(node_); }
const Bytes* Value::as_data() const { return content_of<Bytes>(node_); }
const std::string* Value::as_url() const {
  auto p = content_of<Url>(node_);
  return p ? &p->address : nullptr;
}
std::optional<std::string> Value::url_path() const {
  const std::string* address = as_url();
  if (!address) return std::nullopt;
  auto scheme = address->find("://");
  if (scheme == std::string::npos) return *address;
  auto path = address->find('/', scheme + 3);
  if (path == std::string::npos) return std::string();
  return address->substr(path);
}
const Array* Value::as_array() const { return content_of<Array>(node_); }
const Dictionary* Value::as_dictionary() const { return content_of<Dictionary>(node_); }
std::optional<XY> Value::as_point() const {
  if (auto p = content_of<Point>(node_)) return p->xy;
  return std::nullopt;
}
std::optional<XY> Value::as_size() const {
  if (auto p = content_of<Size>(node_)) return p->xy;
  return std::nullopt;
}
std::optional<std::int32_t> Value::as_ax_error() const {
  if (auto p = content_of<AxError>(node_)) return p->code;
  return std::nullopt;
}
std::optional<ElementId> Value::as_element() const {
  if (auto p = content_of<ElementId>(node_)) return *p;
  return std::nullopt;
}

Value Value::get(std::string_view key) const {
  // This is a linear scan in entry order. With duplicate keys the first entry wins, and a value
  // that is not a dictionary gives null.
  if (auto entries = as_dictionary())
    for (const auto& [k, v] : *entries)
      if (k == key) return v;
  return Value();
}

bool equal(const Value& a, const Value& b) {
  // The same node, including two null values, counts as equal without looking inside.
  if (a.node_ == b.node_) return true;
  // Types must match exactly, so integer 1 and real 1.0 are not equal. After this check every
  // dereference below reads an alternative that is present.
  if (a.type() != b.type()) return false;
  using T = Value::Type;
  switch (a.type()) {
    case T::Null: return true;
    case T::Boolean: return *a.as_boolean() == *b.as_boolean();
    case T::Integer: return *a.as_int64() == *b.as_int64();
    case T::Real: return *a.as_double() == *b.as_double();
    case T::String: return *a.as_string() == *b.as_string();
    case T::Data: return *a.as_data() == *b.as_data();
    case T::Url: return *a.as_url() == *b.as_url();
    case T::Array: {
      const auto &x = *a.as_array(), &y = *b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!equal(x[i], y[i])) return false;
      return true;
    }
    case T::Dictionary: {
      const auto &x = *a.as_dictionary(), &y = *b.as_dictionary();
      if (x.size() != y.size()) return false;
      // Entries are matched by key through get, so the order of entries in either dictionary does
      // not matter.
      for (const auto& [k, v] : x)
        if (!equal(v, b.get(k))) return false;
      return true;
    }
    case T::AxPoint: return *a.as_point() == *b.as_point();
    case T::AxSize: return *a.as_size() == *b.as_size();
    case T::AxError: return *a.as_ax_error() == *b.as_ax_error();
    case T::Element: return *a.as_element() == *b.as_element();
  }
  return false;
}

}  // namespace tovra_macos::system
