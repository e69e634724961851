// The update server's answer: the release record, and its version as a Semantic
// Versioning version. Each input is read both as a record and as a bare version. A
// version that parses prints back to a text that parses to the same version, orders
// equal to itself, and is never longer than a record may carry once accepted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_core/updates/release.h"
#include "tovra_core/updates/semver.h"
#include "tovra_core/updates/updates.h"

namespace {

void check_version(std::string_view text) {
  using namespace tovra_core::updates;
  const auto version = parse_version(text);
  if (!version) return;
  const std::string printed = version->text();
  const auto again = parse_version(printed);
  FUZZ_CHECK(again && *again == *version);
  FUZZ_CHECK(precedence(*version, *again) == std::strong_ordering::equal);
  (void)newer_version(std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_core::updates;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto release = read_release(text)) {
    FUZZ_CHECK(release->version.size() <= max_version_length);
    check_version(release->version);
  }
  check_version(text);
  return 0;
}
