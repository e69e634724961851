/*
 * Wraps accessibility element values so that reads come back as optionals and writes pass through
 * unchecked. The Element constructor refuses any value that is not an element. application sets
 * the messaging timeout on each new application element. The converters turn raw values, including
 * the entries of a batched read, into model types. to_platform and from_platform move elements
 * into and out of the model's opaque handle through NativeElement.
 */
#include "tovra_macos/ax/element.h"

#include "tovra_core/runtime/app.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::ax {

namespace {
// The accessibility element as the model's opaque object.
class NativeElement final : public tovra_core::platform::NativeObject {
 public:
  explicit NativeElement(Element element) : element(std::move(element)) {}
  bool same_as(const NativeObject& other) const override {
    auto o = dynamic_cast<const NativeElement*>(&other);
    // Uses Element's operator==, so two references fetched separately for the same element compare
    // equal.
    return o && o->element == element;
  }
  Element element;
};
}  // namespace

Element::Element(Value element) : element_(std::move(element)) {
  // Construction ends the program rather than holding a null or non-element value, so every
  // Element's raw value can go straight to accessibility calls.
  if (element_.type() != Value::Type::Element) tovra_core::runtime::App::fatal("an accessibility element is null");
}

Element Element::application(std::int32_t pid) {
  Element app(system::ax_create_application(pid));
  // The timeout is set before the element is handed out, so it bounds every later request made
  // through it.
  system::ax_set_messaging_timeout(app.raw(), messaging_timeout);
  return app;
}

std::optional<Value> Element::attribute(const std::string& name) const {
  Value out;
  // A failed copy and a successful copy of a null value are both reported as absent.
  if (system::ax_copy_attribute_value(element_, name, out) != system::ax_success || out.is_null()) return std::nullopt;
  return out;
}

std::vector<std::optional<Value>> Element::values(const std::vector<std::string>& names) const {
  std::vector<std::optional<Value>> result(names.size());
  Value out;
  // result already holds one absent entry per name, so a failed call returns that.
  if (system::ax_copy_multiple_attribute_values(element_, names, 0, out) != system::ax_success) return result;
  auto list = out.as_array();
  if (!list) return result;
  // Both bounds are checked because the returned array may be shorter than names; for example, 3
  // names with a 2-entry array leave result[2] absent.
  for (std::size_t i = 0; i < names.size() && i < list->size(); ++i) {
    const Value& v = (*list)[i];
    // Failures of single attributes arrive as AxError values inside the array and stay absent.
    if (v.is_null() || v.type() == Value::Type::AxError) continue;
    result[i] = v;
  }
  return result;
}

std::vector<Element> Element::elements(const std::string& name) const {
  std::vector<Element> out;
  auto value = attribute(name);
  if (!value) return out;
  if (auto list = value->as_array())
    for (const auto& entry : *list)
      if (entry.type() == Value::Type::Element) out.emplace_back(entry);
  return out;
}

std::optional<std::string> Element::string(const std::string& name) const { return string_of(attribute(name)); }
std::optional<Point> Element::point(const std::string& name) const { return point_of(attribute(name)); }
std::optional<Size> Element::size(const std::string& name) const { return size_of(attribute(name)); }

std::optional<std::string> Element::path(const std::string& name) const {
  auto value = attribute(name);
  if (!value) return std::nullopt;
  return value->url_path();
}

void Element::set_point(const std::string& name, double x, double y) const {
  system::ax_set_attribute_value(element_, name, Value::point(x, y));
}

void Element::set_size(const std::string& name, double width, double height) const {
  system::ax_set_attribute_value(element_, name, Value::size(width, height));
}

void Element::set_boolean(const std::string& name, bool flag) const {
  system::ax_set_attribute_value(element_, name, Value::boolean(flag));
}

void Element::perform(const std::string& action) const { system::ax_perform_action(element_, action); }

std::optional<bool> bool_of(const std::optional<Value>& value) { return value ? value->as_boolean() : std::nullopt; }

std::optional<Size> size_of(const std::optional<Value>& value) {
  if (!value) return std::nullopt;
  auto s = value->as_size();
  if (!s) return std::nullopt;
  return Size{s->a, s->b};
}

std::optional<Point> point_of(const std::optional<Value>& value) {
  if (!value) return std::nullopt;
  auto p = value->as_point();
  if (!p) return std::nullopt;
  return Point{p->a, p->b};
}

std::optional<std::string> string_of(const std::optional<Value>& value) {
  if (!value) return std::nullopt;
  auto s = value->as_string();
  if (!s) return std::nullopt;
  return *s;
}

void bound_waits() {
  Value system_wide = system::ax_create_system_wide();
  // Without the system-wide element no global timeout can be set, so start-up stops here.
  if (system_wide.type() != Value::Type::Element)
    tovra_core::runtime::App::fatal("the system-wide accessibility element could not be created");
  system::ax_set_messaging_timeout(system_wide, messaging_timeout);
}

tovra_core::platform::Element to_platform(const Element& element) {
  return tovra_core::platform::Element(std::make_shared<NativeElement>(element));
}

std::optional<Element> from_platform(const tovra_core::platform::Element& element) {
  auto native = element.as<NativeElement>();
  if (!native) return std::nullopt;
  return native->element;
}

}  // namespace tovra_macos::ax
