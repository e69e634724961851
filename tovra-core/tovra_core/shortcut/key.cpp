/*
 * Maps each modifier key to its stored name and on-screen label by indexing one fixed table with
 * the key's numeric value, so the rows must stay in enumerator order.
 */
#include "tovra_core/shortcut/key.h"

namespace tovra_core::shortcut::key {

namespace {

struct KeyText {
  std::string_view stored;
  std::string_view label;
};

// Indexed by the key's value.
constexpr std::array<KeyText, all_keys.size()> texts = {{
    {"control", "Ctrl"},
    {"option", "Opt"},
    {"shift", "Shift"},
    {"command", "Cmd"},
}};

}  // namespace

std::string_view stored_name(Key key) { return texts[static_cast<std::size_t>(key)].stored; }

std::string_view label(Key key) { return texts[static_cast<std::size_t>(key)].label; }

}  // namespace tovra_core::shortcut::key
