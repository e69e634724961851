/*
 * Reads the update server's JSON body with event callbacks, tracking nesting depth so that only
 * the top-level object's "version" key counts. A matching key sets awaiting_version_, the very
 * next value event settles it, and result() judges the gathered state once read_release has
 * confirmed the parse ran to the end.
 */
#include "tovra_core/updates/release.h"

#include <nlohmann/json.hpp>

namespace tovra_core::updates {
namespace {

using json = nlohmann::json;

// Walks the document as events so that a repeated "version" member, which a parsed
// object would silently collapse to its last value, is seen and refused.
class ReleaseReader final : public nlohmann::json_sax<json> {
 public:
  std::optional<Release> result() const {
    // Refuses a top-level array or scalar, a non-text version, a missing version and a repeated
    // key, as in {"version":"1","version":"2"}.
    if (!top_is_object_ || broken_ || versions_ != 1 || !version_) return std::nullopt;
    if (version_->size() > max_version_length) return std::nullopt;
    return Release{*version_};
  }

  bool null() override { return other_value(); }
  bool boolean(bool) override { return other_value(); }
  bool number_integer(number_integer_t) override { return other_value(); }
  bool number_unsigned(number_unsigned_t) override { return other_value(); }
  bool number_float(number_float_t, const string_t&) override { return other_value(); }
  bool binary(binary_t&) override { return other_value(); }

  bool string(string_t& value) override {
    if (awaiting_version_) {
      awaiting_version_ = false;
      version_ = value;
    }
    return true;
  }

  bool start_object(std::size_t) override {
    if (depth_ == 0) top_is_object_ = true;
    return open();
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    // Depth 1 is inside the top-level object, so a "version" key in a nested object is ignored.
    if (depth_ == 1 && name == "version") {
      ++versions_;
      awaiting_version_ = true;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    broken_ = true;
    return false;
  }

 private:
  bool other_value() {
    // A "version" that is not a text: the record is unreadable.
    if (awaiting_version_) broken_ = true;
    // Returning false stops the parser, which makes sax_parse report failure.
    return !broken_;
  }
  bool open() {
    // An object or array as the version's value is refused before depth changes.
    if (awaiting_version_) {
      broken_ = true;
      return false;
    }
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  int versions_ = 0;
  bool top_is_object_ = false;
  bool awaiting_version_ = false;
  bool broken_ = false;
  std::optional<std::string> version_;
};

}  // namespace

std::optional<Release> read_release(std::string_view body) {
  ReleaseReader reader;
  // Strict mode makes any text after the value an error.
  const bool complete = json::sax_parse(body, &reader, json::input_format_t::json, /*strict=*/true);
  if (!complete) return std::nullopt;
  return reader.result();
}

}  // namespace tovra_core::updates
