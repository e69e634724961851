#pragma once
// A blocking HTTPS GET through libcurl, for the update check.
#include <optional>
#include <string>

#include "tovra_core/platform/platform.h"
#include "tovra_core/text/utf8.h"

namespace tovra_linux::http {

// Fetches the request's address and returns the body, or curl's own description of the
// failure. Safe to call from any thread. Rules of the request:
// - HTTPS only, also for redirects (at most a few are followed); the peer's certificate
//   and host name are verified against the trusted authorities.
// - The whole request, connection included, ends after `request.timeout`.
// - A body longer than `request.max_body` bytes is a failure, whether the server
//   announced its length or not.
// - An HTTP status of 400 or above is a failure.
// - A body that is not valid UTF-8 is a failure ("the response body is not valid
//   UTF-8").
// - The "User-Agent" header is `request.user_agent`.
tovra_core::platform::HttpResult get(const tovra_core::platform::HttpRequest& request);

// Replaces the system's trusted authorities by the certificates in this PEM file; tests
// use it so that only their own authority is trusted. Absent restores the system's.
void set_ca_bundle(std::optional<std::string> path);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF): the text module's check.
using tovra_core::text::is_utf8;

}  // namespace tovra_linux::http
