#pragma once
// The update check: asks the product's update server for the latest release, on the
// user's request and, while automatic checks are on, at most once per UTC day; keeps
// what it learned in the user's defaults and offers the download page.
//
// Stored keys: "automatic_updates" ("on"/"off"), "latest_version" (the version the
// server last reported, canonical text), "update_check_attempt" (decimal seconds since
// 1970-01-01 UTC at which the last check started).
#include <cstdint>
#include <optional>
#include <string>

#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/version.h"

namespace tovra_core::updates {

// The version of this program (the build's project version).
inline constexpr const char* installed_version = tovra_core::version;
// The request's "User-Agent" header.
inline constexpr const char* user_agent = "Tovra2/" TOVRA_VERSION;
// Where the latest release is asked for, and where the user downloads it.
inline constexpr const char* update_address = "https://tovra.app/api/version";
inline constexpr const char* download_address = "https://tovra.app/download";

// The texts shown to the user.
inline constexpr const char* check_failed_message = "Could not check for updates. Try again later.";
inline constexpr const char* download_failed_message = "Could not open the download page.";

// Where and how the check asks. The program uses the defaults; tests point it at their
// own server and shorten the time limit.
struct UpdateServer {
  std::string version_address = update_address;
  std::string download_address = updates::download_address;
  runtime::Duration timeout = runtime::duration(15);
  std::size_t max_body = 16384;
};

// Delays of the schedule: the first tick after start-up, then every hour.
inline constexpr runtime::Duration first_check_delay = runtime::duration(10);
inline constexpr runtime::Duration check_interval = runtime::duration(3600);

// What a request gave: the response body, or the client's description of the failure.
using Outcome = platform::HttpResult;

// True when `text` is a stable Semantic Versioning version of higher precedence than
// the installed one; false for anything that does not parse and for every pre-release.
bool newer_version(const std::string& text);

// The same UTC day: whole days since 1970-01-01 of both times are equal.
bool same_utc_day(std::uint64_t a, std::uint64_t b);

struct Updates {
  using Cx = runtime::Context<Updates>;

  std::optional<std::uint64_t> last_attempt;
  std::optional<runtime::Timer> timer;
  std::optional<std::string> latest;
  std::optional<std::string> error;
  bool automatic = true;
  bool checking = false;
  bool checked = false;

  UpdateServer server;
  // The request in flight; dropping it (with the entity) drops its answer.
  runtime::Task request;

  // Creates the entity from the stored keys ("off" alone turns automatic checks off; a
  // stored latest version is kept only while it is newer than the installed one; an
  // unreadable attempt time counts as unknown) and arms the first tick 10 s later.
  static runtime::Handle<Updates> start(runtime::App& app, platform::Platform& platform, UpdateServer server = {});

  // Arms the schedule timer with `delay`, replacing a pending one. When it fires, and
  // automatic checks are on and no check started on the current UTC day (or the stored
  // attempt lies in the future), it starts an automatic check; then it re-arms itself
  // for an hour later.
  void schedule(runtime::Duration delay, Cx& cx);

  // Starts a check unless one is running: records and stores the attempt time, sets
  // `checking`, clears `checked` and `error`, notifies, and sends the request on a
  // background thread. The answer comes back through `finish_check`.
  void start_check(bool manual, Cx& cx);

  // A check the user asked for.
  void check(Cx& cx) { start_check(true, cx); }

  // Applies a request's outcome. Success (a readable release with a stable version):
  // sets `checked`, stores the version's canonical text under "latest_version", and sets
  // `latest` to it when it is newer than the installed version, else clears it. Any
  // failure keeps `latest` and, for a manual check only, sets `error` to
  // check_failed_message. Always clears `checking` and notifies.
  void finish_check(const Outcome& outcome, bool manual, Cx& cx);

  // Turns automatic checks on or off and stores the choice; turning them on starts an
  // automatic check unless one already started on the current UTC day. Does nothing
  // when the value is unchanged.
  void set_automatic(bool on, Cx& cx);

  // Opens the download page in the user's browser; when the browser cannot be started,
  // sets `error` to download_failed_message and notifies.
  void download(Cx& cx);

  // The blocking request for the release record; safe on any thread, touches no entity.
  static Outcome fetch_release(platform::Platform& platform, const UpdateServer& server);

  // The platform the entity was started with.
  platform::Platform& system() const { return *system_; }

 private:
  explicit Updates(platform::Platform& platform) : system_(&platform) {}
  std::uint64_t wall_seconds(runtime::App& app) const;

  platform::Platform* system_;
};

}  // namespace tovra_core::updates
