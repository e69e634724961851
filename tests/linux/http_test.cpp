// HTTPS through libcurl against a local server that the test starts with certificates
// it makes itself, and the update check end to end over it.
#include "tovra_linux/http/http.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/child_process.h"
#include "support/null_platform.h"
#include "support/waiting_loop.h"
#include "tovra_core/updates/updates.h"

namespace tovra_linux::http {
namespace {

using tovra_core::platform::HttpRequest;
using tovra_core::platform::HttpResult;
using tovra_core::runtime::duration;
using tovra_core::runtime::milliseconds;

// Two HTTPS servers on 127.0.0.1: the first with a certificate for localhost and
// 127.0.0.1, the second with one for another host. Prints "ports <a> <b>" when both
// listen. Each path is one behaviour.
constexpr const char* server_script = R"PY(
import http.server, ssl, sys, threading, time

def body_of(size):
    head = b'{"version":"1.0.0","pad":"'
    tail = b'"}'
    return head + b'x' * (size - len(head) - len(tail)) + tail

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, status, body, length=True, headers=()):
        self.send_response(status)
        self.send_header('Content-Type', 'application/json')
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        p = self.path
        port = self.server.server_address[1]
        if p == '/new': self.send(200, b'{"version":"1.0.0","notes":"faster"}')
        elif p == '/same': self.send(200, b'{"version":"0.2.0"}')
        elif p == '/pre': self.send(200, b'{"version":"0.3.0-beta.1"}')
        elif p == '/dup': self.send(200, b'{"version":"1.0.0","version":"1.1.0"}')
        elif p == '/exact': self.send(200, body_of(16384))
        elif p == '/big': self.send(200, body_of(16385))
        elif p == '/big-unannounced': self.send(200, body_of(40000), length=False)
        elif p == '/error': self.send(500, b'{"version":"9.0.0"}')
        elif p == '/latin1': self.send(200, b'{"version":"1.0.0","n":"\xe9"}')
        elif p == '/agent': self.send(200, self.headers.get('User-Agent', '').encode())
        elif p == '/redirect': self.send(302, b'', headers=[('Location', 'https://127.0.0.1:%d/new' % port)])
        elif p == '/redirect-http': self.send(302, b'', headers=[('Location', 'http://127.0.0.1:%d/new' % port)])
        elif p == '/stall':
            time.sleep(30)
            self.send(200, b'{"version":"1.0.0"}')
        else: self.send(404, b'')

def serve(cert, key):
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]

folder = sys.argv[1]
a = serve(folder + '/server.pem', folder + '/server.key')
b = serve(folder + '/other.pem', folder + '/other.key')
print('ports %d %d' % (a, b), flush=True)
threading.Event().wait()
)PY";

// A throwaway authority and two server certificates signed by it.
constexpr const char* certificate_script = R"SH(
set -e
cd "$1"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Tovra Test Authority" 2>/dev/null
for name in server other; do
  if [ $name = server ]; then san="DNS:localhost,IP:127.0.0.1"; cn=localhost; else san="DNS:elsewhere.test"; cn=elsewhere.test; fi
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout $name.key -out $name.csr -subj "/CN=$cn" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\n' "$san" > $name.ext
  openssl x509 -req -in $name.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $name.pem -days 2 -extfile $name.ext 2>/dev/null
done
)SH";

// Shared fixture for the suite: suite setup makes the certificates in one temporary folder, starts
// the Python server on them and records its two ports; each test then trusts only the authority in
// that folder. Every test reuses the same server and ports.
class HttpsTest : public ::testing::Test {
 protected:
  // The order matters. The certificate files must exist before the server starts, because it loads
  // them at startup. The ports are only known once the server prints its line.
  static void SetUpTestSuite() {
    // The requests go to this machine only, never through a proxy of the environment.
    setenv("no_proxy", "*", 1);
    // libcurl reads either spelling of the proxy-exemption variable, so both are set.
    setenv("NO_PROXY", "*", 1);
    // mkdtemp rewrites the XXXXXX part in place, so the name has to live in a writable array and
    // is read back from it afterwards.
    char folder_template[] = "/tmp/tovra-https-XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    // Kept on the heap behind a static pointer so it outlives SetUpTestSuite; TearDownTestSuite
    // frees it.
    folder = new std::string(folder_template);
    // The whole script becomes one single-quoted sh -c argument. The word "sh" fills $0, so the
    // folder arrives as the script's $1, which it cd's into.
    const std::string command = "sh -c '" + escape(certificate_script) + "' sh " + *folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The server prints its "ports" line only after both sockets listen, so read_line returning
    // that line means requests can be sent.
    server = new tovra_test::ChildProcess({"/usr/bin/python3", "-c", server_script, *folder});
    const auto line = server->read_line();
    ASSERT_TRUE(line) << "the test server did not start";
    // sscanf returns the number of fields it converted, so anything but 2 means the line was not
    // the expected "ports <a> <b>".
    ASSERT_EQ(std::sscanf(line->c_str(), "ports %d %d", &port, &other_port), 2);
  }
  // The server child is released before the folder holding its key files is removed.
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    // folder is still null if mkdtemp failed during setup, so there is nothing to remove.
    if (folder) std::filesystem::remove_all(*folder);
    delete folder;
    folder = nullptr;
  }
  // Each test starts out trusting the test authority's ca.pem. TearDown resets it so no later test
  // inherits it.
  void SetUp() override { set_ca_bundle(*folder + "/ca.pem"); }
  void TearDown() override { set_ca_bundle(std::nullopt); }

  // Makes a string safe inside single quotes: each ' becomes '\'' (close the quote, add an escaped
  // quote, reopen). For example, it's becomes it'\''s.
  static std::string escape(const std::string& script) {
    std::string out;
    for (char c : script) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
  // An `on` of 0 selects the main server's port. For example, url("/x", other_port) aims at the
  // server whose certificate names another host.
  static std::string url(const std::string& path, int on = 0) {
    return "https://127.0.0.1:" + std::to_string(on ? on : port) + path;
  }
  // Sends a plain GET through the real client. The /agent path echoes this user agent back, and
  // the timeout defaults to duration(10) unless a case overrides it.
  static HttpResult fetch(const std::string& address, tovra_core::runtime::Duration timeout = duration(10)) {
    HttpRequest request;
    request.url = address;
    request.user_agent = "Tovra2/0.2.0";
    request.timeout = timeout;
    return get(request);
  }

  // Inline statics shared by every test in the suite; port and other_port stay 0 until
  // SetUpTestSuite parses the server's line.
  static inline std::string* folder = nullptr;
  static inline tovra_test::ChildProcess* server = nullptr;
  static inline int port = 0;
  static inline int other_port = 0;
};

// A TCP port on 127.0.0.1 that is bound but does not listen: connecting is refused.
class ClosedPort {
 public:
  // Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads the
  // chosen one back. Because listen is never called, connecting to it is refused. The port stays
  // taken for as long as the object lives.
  ClosedPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// The body comes back unchanged, the agent header is what the request set, the 302 is followed to
// /new on the same HTTPS server, and a body of exactly 16384 bytes still passes.
TEST_F(HttpsTest, ReturnsTheBodyAndSendsTheUserAgent) {
  const auto result = fetch(url("/new"));
  EXPECT_EQ(result.body, std::optional<std::string>(R"({"version":"1.0.0","notes":"faster"})")) << result.failure;
  EXPECT_EQ(fetch(url("/agent")).body, std::optional<std::string>("Tovra2/0.2.0"));
  EXPECT_EQ(fetch(url("/redirect")).body, std::optional<std::string>(R"({"version":"1.0.0","notes":"faster"})"));
  const auto exact = fetch(url("/exact"));
  ASSERT_TRUE(exact.body) << exact.failure;
  // 16384 is the largest accepted size: /big, one byte longer, fails with "Maximum file size
  // exceeded" in the next test.
  EXPECT_EQ(exact.body->size(), 16384u);
}

// Every failing case must yield no body plus a failure text containing the case's fragment. The
// limit holds whether or not the server announced a Content-Length.
TEST_F(HttpsTest, EachFailureIsCurlsOwnDescription) {
  ClosedPort closed;
  const struct {
    const char* name;
    std::string address;
    tovra_core::runtime::Duration timeout;
    std::string says;
  } cases[] = {
      {"error status", url("/error"), duration(10), "500"},
      {"announced body over the limit", url("/big"), duration(10), "Maximum file size exceeded"},
      {"unannounced body over the limit", url("/big-unannounced"), duration(10), "Maximum file size exceeded"},
      {"not UTF-8", url("/latin1"), duration(10), "not valid UTF-8"},
      {"stall past the limit", url("/stall"), milliseconds(700), "timed out"},
      {"certificate for another host", url("/new", other_port), duration(10), "127.0.0.1"},
      {"redirect to plain HTTP", url("/redirect-http"), duration(10), "http"},
      {"plain HTTP", "http://127.0.0.1:" + std::to_string(port) + "/new", duration(10), "http"},
      {"connection refused", url("/new", closed.port()), duration(10), "onnect"},
  };
  // Each case runs on its own request, so one case's failure cannot affect the next.
  for (const auto& c : cases) {
    const auto result = fetch(c.address, c.timeout);
    EXPECT_FALSE(result.body) << c.name;
    // A substring check, so "onnect" matches both "Connect" and "connect" in the
    // refused-connection message.
    EXPECT_NE(result.failure.find(c.says), std::string::npos) << c.name << ": " << result.failure;
  }
}

// Once the test authority is no longer injected, the self-made certificate does not verify, so the
// request fails with some non-empty description.
TEST_F(HttpsTest, OnlyTheInjectedAuthorityIsTrusted) {
  set_ca_bundle(std::nullopt);
  const auto result = fetch(url("/new"));
  EXPECT_FALSE(result.body);
  EXPECT_FALSE(result.failure.empty());
}

// Good text, including four-byte sequences and the empty string, is accepted. The rejected list
// mixes stray and ill-formed sequences with ones cut short at the end, so truncation also counts
// as failure.
TEST(Utf8Test, AcceptsWellFormedTextOnly) {
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("version \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"));
  for (const char* bad : {"\xe9", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3", "\xf0\x9f\x98"}) {
    EXPECT_FALSE(is_utf8(bad)) << testing::PrintToString(std::string(bad));
  }
}

// The update check over the real client: defaults in memory, the request through curl.
class CurlPlatform : public tovra_test::NullPlatform {
 public:
  // Stored defaults kept in memory, so each case starts with only what the test writes and can
  // inspect what the check saved.
  std::map<std::string, std::string> defaults;
  std::optional<std::string> read_default(const std::string& key) override {
    auto found = defaults.find(key);
    return found == defaults.end() ? std::nullopt : std::optional(found->second);
  }
  void write_default(const std::string& key, const std::string& value) override { defaults[key] = value; }
  // Requests go through the real curl client, so the CA bundle set in SetUp and the size, time and
  // scheme limits all apply.
  HttpResult http_get(const HttpRequest& request) override { return get(request); }
};

// Runs each server behaviour through Updates and checks the resulting state: checked on success,
// latest only when the server's stable version is newer, and the failure message only for manual
// checks.
TEST_F(HttpsTest, TheUpdateCheckEndToEnd) {
  using tovra_core::updates::Updates;
  ClosedPort closed;
  // Copied once so each failing manual case can compare u.error with it.
  const std::string failed = tovra_core::updates::check_failed_message;
  const struct {
    const char* name;
    std::string address;
    tovra_core::runtime::Duration timeout;
    bool success;
    std::optional<std::string> latest;
  } cases[] = {
      {"newer stable release", url("/new"), duration(10), true, "1.0.0"},
      {"up to date", url("/same"), duration(10), true, std::nullopt},
      {"pre-release", url("/pre"), duration(10), false, std::nullopt},
      {"repeated version", url("/dup"), duration(10), false, std::nullopt},
      {"body over the limit", url("/big"), duration(10), false, std::nullopt},
      {"server error", url("/error"), duration(10), false, std::nullopt},
      {"stall past the limit", url("/stall"), milliseconds(700), false, std::nullopt},
      {"connection refused", url("/new", closed.port()), duration(10), false, std::nullopt},
      {"certificate for another host", url("/new", other_port), duration(10), false, std::nullopt},
  };
  // Every case runs twice: once as a manual check and once as an automatic one. Only the error
  // field is expected to differ between the two.
  for (bool manual : {true, false}) {
    for (const auto& c : cases) {
      // A fresh platform, loop, app and Updates per case, so no stored latest_version or state
      // carries over.
      CurlPlatform platform;
      platform.defaults["automatic_updates"] = "off";
      tovra_test::WaitingLoop loop;
      tovra_core::runtime::App app{loop};
      tovra_core::updates::UpdateServer server;
      server.version_address = c.address;
      server.timeout = c.timeout;
      auto handle = Updates::start(app, platform, server);
      // The check is started from inside the app's loop via post, the same way an event handler
      // would start it.
      app.post([&] { app.update(handle, [&](Updates& u, Updates::Cx& cx) { u.start_check(manual, cx); }); });
      // run_until drives the loop until the check has finished (checking is false again); it
      // reports false if that never happens.
      ASSERT_TRUE(loop.run_until([&] { return !app.read(handle, [](const Updates& u) { return u.checking; }); }))
          << c.name;
      app.read(handle, [&](const Updates& u) {
        EXPECT_EQ(u.checked, c.success) << c.name;
        EXPECT_EQ(u.latest, c.latest) << c.name;
        // Failures set the message only when the check was manual; an automatic failure leaves
        // error empty.
        EXPECT_EQ(u.error, !c.success && manual ? std::optional(failed) : std::nullopt) << c.name << " manual " << manual;
      });
      // On success the stored latest_version is the newer version, or "0.2.0" when the server's
      // answer is not newer (the /same case returns 0.2.0).
      if (c.success) {
        EXPECT_EQ(platform.defaults["latest_version"], c.latest.value_or("0.2.0")) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace tovra_linux::http
