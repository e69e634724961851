/*
 * Performs a blocking HTTPS GET with libcurl. get sets up curl once per process, builds a fresh
 * easy handle for each call, applies every option the request's rules need, runs the transfer and
 * turns the outcome into an HttpResult. The body is gathered by the receive callback into a Sink
 * capped at max_body, and a body that arrives whole is still refused unless it is valid UTF-8. A
 * CA bundle path shared by all threads sits behind a mutex: set_ca_bundle replaces it, and each
 * get copies it once before it configures its handle.
 */
#include "tovra_linux/http/http.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace tovra_linux::http {
namespace {

using tovra_core::platform::HttpRequest;
using tovra_core::platform::HttpResult;

// Used both for the first request and for redirects, so no step of the chain can leave HTTPS.
constexpr const char* allowed_protocols = "https";
constexpr long max_redirects = 5;
constexpr const char* not_utf8 = "the response body is not valid UTF-8";

std::mutex ca_mutex;
std::optional<std::string> ca_bundle;

std::optional<std::string> current_ca_bundle() {
  std::lock_guard lock(ca_mutex);
  return ca_bundle;
}

// curl's global set-up, once per process, before the first handle.
bool global_ready() {
  // A function-local static is initialised once even with concurrent callers, so a failed set-up
  // is remembered and never retried.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct Sink {
  std::string body;
  std::size_t limit;
  bool over_limit = false;
};

// Appends a received piece, or stops the transfer (by taking less than offered) once
// the body would pass the limit.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // The body never grows past limit, so this subtraction cannot wrap. For example, with limit 100
  // and 90 bytes held, a 20-byte piece is refused.
  if (bytes > sink.limit - sink.body.size()) {
    sink.over_limit = true;
    return 0;
  }
  sink.body.append(data, bytes);
  return bytes;
}

HttpResult failure(std::string text) { return HttpResult{std::nullopt, std::move(text)}; }

}  // namespace

HttpResult get(const HttpRequest& request) {
  if (!global_ready()) return failure(curl_easy_strerror(CURLE_FAILED_INIT));
  Easy easy(curl_easy_init());
  if (!easy) return failure(curl_easy_strerror(CURLE_FAILED_INIT));
  CURL* e = easy.get();

  // Zero-filled so that an empty first byte after a failure means curl wrote no detail.
  char error_text[CURL_ERROR_SIZE] = {};
  Sink sink{{}, request.max_body};
  const long timeout_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count());
  // Copied once, so a set_ca_bundle call during the transfer does not change this request.
  const auto ca = current_ca_bundle();

  // Every option is required for the request's rules; one that the library refuses
  // makes the request fail rather than run with weaker rules.
  CURLcode set = CURLE_OK;
  // Keeps the first failing code, so the reported reason names the earliest option that was
  // refused.
  const auto option = [&set](CURLcode result) {
    if (set == CURLE_OK) set = result;
  };
  option(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_text));
  option(curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()));
  option(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, allowed_protocols));
  option(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, allowed_protocols));
  option(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  option(curl_easy_setopt(e, CURLOPT_MAXREDIRS, max_redirects));
  option(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  option(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  // curl takes 0 as no timeout at all, so a zero or negative request timeout becomes 1 ms instead.
  option(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms > 0 ? timeout_ms : 1L));
  option(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  option(curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L));
  option(curl_easy_setopt(e, CURLOPT_USERAGENT, request.user_agent.c_str()));
  option(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body)));
  option(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, receive));
  option(curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink));
  if (ca) option(curl_easy_setopt(e, CURLOPT_CAINFO, ca->c_str()));
  // Clearing the certificate folder leaves the bundle file as the only source of trusted
  // authorities.
  if (ca) option(curl_easy_setopt(e, CURLOPT_CAPATH, nullptr));
  if (set != CURLE_OK) return failure(curl_easy_strerror(set));

  const CURLcode result = curl_easy_perform(e);
  if (result != CURLE_OK) {
    // The error buffer holds the detailed text when curl wrote one.
    if (sink.over_limit) return failure(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED));
    return failure(error_text[0] != '\0' ? error_text : curl_easy_strerror(result));
  }
  if (!is_utf8(sink.body)) return failure(not_utf8);
  return HttpResult{std::move(sink.body), ""};
}

void set_ca_bundle(std::optional<std::string> path) {
  std::lock_guard lock(ca_mutex);
  ca_bundle = std::move(path);
}

}  // namespace tovra_linux::http
