/*
 * Keeps update state: whether automatic checks are on, the newest stable release that beats the
 * installed version, and when the last check started, each mirrored in the user's defaults. start
 * loads them and arms a timer; a tick may start a check, which fetches the release record on a
 * background task and hands the outcome to finish_check if the Updates object still exists. Only a
 * manual check sets error on failure.
 */
#include "tovra_core/updates/updates.h"

#include <charconv>

#include "tovra_core/updates/release.h"
#include "tovra_core/updates/semver.h"

namespace tovra_core::updates {
namespace {

constexpr const char* automatic_key = "automatic_updates";
constexpr const char* latest_key = "latest_version";
constexpr const char* attempt_key = "update_check_attempt";
constexpr std::uint64_t seconds_per_day = 86400;

// An unsigned 64-bit decimal number with an optional leading "+", and nothing else.
std::optional<std::uint64_t> parse_seconds(std::string_view text) {
  // One leading "+" is dropped; from_chars then refuses any sign, so "+", "++5" and "-5" fail, as
  // do overflow and trailing text.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The version of a readable release with a stable version, or absent.
std::optional<Version> stable_release(const Outcome& outcome) {
  if (!outcome.body) return std::nullopt;
  const auto release = read_release(*outcome.body);
  if (!release) return std::nullopt;
  auto version = parse_version(release->version);
  if (!version || version->is_pre_release()) return std::nullopt;  // expected a stable release
  return version;
}

// Whether an automatic check is due now, given when the last one started.
bool automatic_check_due(std::optional<std::uint64_t> last_attempt, std::uint64_t now) {
  // Due with no usable record, with a record in the future, or with one on an earlier day: last
  // 86399 and now 86400 fall on days 0 and 1, so a check is due.
  return !last_attempt || *last_attempt > now || *last_attempt / seconds_per_day < now / seconds_per_day;
}

}  // namespace

bool newer_version(const std::string& text) {
  // A stored version longer than any release record may carry is not trusted.
  if (text.size() > max_version_length) return false;
  // If installed_version does not parse, nothing counts as newer.
  const auto installed = parse_version(installed_version);
  const auto candidate = parse_version(text);
  if (!installed || !candidate || candidate->is_pre_release()) return false;
  return precedence(*candidate, *installed) > 0;
}

bool same_utc_day(std::uint64_t a, std::uint64_t b) { return a / seconds_per_day == b / seconds_per_day; }

runtime::Handle<Updates> Updates::start(runtime::App& app, platform::Platform& platform, UpdateServer server) {
  auto handle = app.create<Updates>([&](Cx&) {
    Updates u(platform);
    u.server = std::move(server);
    u.automatic = platform.read_default(automatic_key) != std::optional<std::string>("off");
    // A stored latest version is kept only while it still beats the installed one.
    if (auto stored = platform.read_default(latest_key); stored && newer_version(*stored)) u.latest = *stored;
    // An unparsable attempt time leaves last_attempt absent, which makes a check due.
    if (auto stored = platform.read_default(attempt_key)) u.last_attempt = parse_seconds(*stored);
    return u;
  });
  app.update(handle, [](Updates& u, Cx& cx) { u.schedule(first_check_delay, cx); });
  return handle;
}

std::uint64_t Updates::wall_seconds(runtime::App& app) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(app.wall_now().time_since_epoch()).count();
  // A clock before the epoch is clamped to 0.
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

void Updates::schedule(runtime::Duration delay, Cx& cx) {
  timer = cx.app().schedule(cx.handle(), delay, [](Updates& u, Cx& cx) {
    // Each tick re-arms itself with check_interval, whether or not a check started.
    u.timer.reset();
    if (u.automatic && automatic_check_due(u.last_attempt, u.wall_seconds(cx.app()))) u.start_check(false, cx);
    u.schedule(check_interval, cx);
  });
}

void Updates::start_check(bool manual, Cx& cx) {
  // Only one check runs at a time; a request while one is in flight is dropped.
  if (checking) return;
  const std::uint64_t now = wall_seconds(cx.app());
  // Recorded before the request, so a failed check still counts for today in automatic_check_due.
  last_attempt = now;
  system().write_default(attempt_key, std::to_string(now));
  checking = true;
  checked = false;
  error.reset();
  cx.notify();

  runtime::App& app = cx.app();
  request = app.background<Outcome>(
      [system = system_, server = server] { return fetch_release(*system, server); },
      [&app, weak = cx.weak(), manual](std::optional<Outcome> outcome) {
        auto handle = weak.upgrade();
        if (!handle) return;
        // No answer at all means the worker gave up without one: a failed check.
        app.update(*handle, [&](Updates& u, Cx& cx) {
          u.finish_check(outcome ? *outcome : Outcome{std::nullopt, "no answer"}, manual, cx);
        });
      });
}

void Updates::finish_check(const Outcome& outcome, bool manual, Cx& cx) {
  checking = false;
  request = runtime::Task();
  if (auto version = stable_release(outcome)) {
    checked = true;
    const std::string text = version->text();
    // Written even when not newer, while latest is cleared; start rechecks the stored text against
    // installed_version.
    system().write_default(latest_key, text);
    if (newer_version(text)) {
      latest = text;
    } else {
      latest.reset();
    }
  } else if (manual) {
    error = check_failed_message;
  }
  cx.notify();
}

void Updates::set_automatic(bool on, Cx& cx) {
  if (on == automatic) return;
  automatic = on;
  system().write_default(automatic_key, on ? "on" : "off");
  cx.notify();
  if (!on) return;
  const std::uint64_t now = wall_seconds(cx.app());
  // Turning checks on starts one at once unless an attempt already happened earlier the same day.
  if (last_attempt && *last_attempt <= now && same_utc_day(*last_attempt, now)) return;
  start_check(false, cx);
}

void Updates::download(Cx& cx) {
  if (system().open_url(server.download_address)) return;
  error = download_failed_message;
  cx.notify();
}

Outcome Updates::fetch_release(platform::Platform& platform, const UpdateServer& server) {
  platform::HttpRequest request;
  request.url = server.version_address;
  request.user_agent = user_agent;
  request.timeout = server.timeout;
  request.max_body = server.max_body;
  return platform.http_get(request);
}

}  // namespace tovra_core::updates
