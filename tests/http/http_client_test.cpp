// The HTTP layer: the answer reader, addresses, the fake, and the native client on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/http/fake_http_client.h"
#include "platform/http/http_response_reader.h"
#include "platform/http/http_url.h"
#include "platform/http/native_http_client.h"
#include "platform/http/web_http_client.h"

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpResponseReader;
using platform::HttpResult;

// Checks how HTTP answers are read, which addresses and limits are accepted, and how results are
// delivered. The reader turns raw bytes into a result, a status and a body, or into nothing while
// more bytes are needed. Clients take a request in get(), return an id and run the callback from a
// later pump(), so the tests pump until an answer arrives. The fake is answered by hand or by
// route; the native client talks over real sockets to LoopbackServer, which runs a test's handler
// on its own thread.
struct ReadCase {
  const char* what;
  std::string bytes;
  bool closed;
  std::size_t limit;
  std::optional<HttpResult> result;  // nothing: more bytes needed
  int status;
  std::string body;
};

TEST(HttpResponseReader, ReadsWhatItMustAndRefusesTheRest) {
  const std::string big(40, 'x');
  // Failures found after a complete header with a good status line keep the status; earlier ones
  // report 0. A declared length ends the body by itself, so abcdef with length 3 gives abc;
  // without one the body runs to the close. In the chunked case two chunks of 3 bytes join to the
  // 6-byte body, and the text after the semicolon is skipped. Chunk sizes are hexadecimal: fff is
  // 4095, over the limit of 100.
  const ReadCase cases[] = {
      {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n1.0.0\n", false, 100, HttpResult::Ok, 200, "1.0.0\n"},
      {"sized, header case", "HTTP/1.0 200 OK\r\ncontent-LENGTH:  3 \r\n\r\nabcdef", false, 100, HttpResult::Ok, 200, "abc"},
      {"sized, short so far", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n1.0", false, 100, std::nullopt, 0, ""},
      {"sized, cut by close", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n1.0", true, 100, HttpResult::NetworkError, 200, ""},
      {"to the close", "HTTP/1.1 200 OK\r\n\r\nhello", true, 100, HttpResult::Ok, 200, "hello"},
      {"to the close, open", "HTTP/1.1 200 OK\r\n\r\nhello", false, 100, std::nullopt, 0, ""},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.0\r\n3;x=y\r\n.0\n\r\n0\r\n\r\n", false, 100,
       HttpResult::Ok, 200, "1.0.0\n"},
      {"chunked, unfinished", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.", false, 100, std::nullopt, 0, ""},
      {"chunked, bad size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 100,
       HttpResult::NetworkError, 200, ""},
      {"chunked, too large", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfff\r\n", false, 100,
       HttpResult::TooLarge, 200, ""},
      {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, 100, HttpResult::NetworkError, 200, ""},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found", false, 100, HttpResult::HttpError, 404, ""},
      {"server error", "HTTP/1.1 500 Oops\r\n\r\n", true, 100, HttpResult::HttpError, 500, ""},
      {"declared too large", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", false, 100, HttpResult::TooLarge, 200, ""},
      {"streamed too large", "HTTP/1.1 200 OK\r\n\r\n" + big, false, 16, HttpResult::TooLarge, 200, ""},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false, 100,
       HttpResult::NetworkError, 200, ""},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, 100, HttpResult::NetworkError, 200, ""},
      {"not http", "SSH-2.0-x\r\n\r\n", false, 100, HttpResult::NetworkError, 0, ""},
      {"bad status", "HTTP/1.1 2x0 OK\r\n\r\n", false, 100, HttpResult::NetworkError, 0, ""},
      {"closed at once", "", true, 100, HttpResult::NetworkError, 0, ""},
      {"endless header", "HTTP/1.1 200 OK\r\nX: " + std::string(HttpResponseReader::MaxHeaderBytes + 10, 'a'), false, 100,
       HttpResult::NetworkError, 0, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<HttpResponse> r = HttpResponseReader(c.limit).read(c.bytes, c.closed);
    ASSERT_EQ(r.has_value(), c.result.has_value());
    if (!r) continue;
    EXPECT_EQ(r->result, *c.result) << r->error;
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    // Holds for success and failure alike: an error text is present exactly when ok() is false.
    EXPECT_EQ(r->ok(), r->error.empty());
  }
}

// The fragment after # is dropped while the query stays in the target; a missing port becomes 80
// and a missing path becomes a slash.
TEST(HttpUrl, SplitsPlainHttpAddressesAndRefusesOthers) {
  auto u = platform::HttpUrl::parse("http://127.0.0.1:8080/version.txt?x=1#top");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->host, "127.0.0.1");
  EXPECT_EQ(u->port, 8080);
  EXPECT_EQ(u->target, "/version.txt?x=1");
  u = platform::HttpUrl::parse("http://localhost");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->port, 80);
  EXPECT_EQ(u->target, "/");
  // Ports 0 and 65536 lie just outside 1 to 65535, and 8x starts as a number but does not end as
  // one. A line break in an address would add a line of its own to the request header. A refusal
  // must also give its reason.
  for (const char* bad : {"", "https://127.0.0.1/", "ftp://x/", "http://", "http://:80/", "http://a b/",
                          "http://host:0/", "http://host:65536/", "http://host:8x/", "http://ho_st/",
                          "http://h/\r\nInjected: 1", "version.txt"}) {
    std::string why;
    EXPECT_FALSE(platform::HttpUrl::parse(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  EXPECT_FALSE(platform::HttpUrl::parse("http://h/" + std::string(HttpRequest::MaxUrlLength, 'a')));
}

// Unlike HttpUrl, this check lets relative and https addresses pass. Two leading slashes are
// refused although one is accepted, because they name another host instead of a path.
TEST(WebHttpClient, FetchesRelativeAndHttpAddressesOnly) {
  for (const char* ok : {"version.txt", "/version.txt", "./v/version.txt?x=1", "http://127.0.0.1:8080/version.txt",
                         "https://pilorin.example/version.txt"})
    EXPECT_TRUE(platform::WebHttpClient::isFetchableUrl(ok)) << ok;
  for (const char* bad : {"", "//elsewhere.example/x", "javascript:alert(1)", "data:text/plain,1.0", "file:///etc/passwd",
                          "version .txt", "a\\b", "http:/x", "https://"})
    EXPECT_FALSE(platform::WebHttpClient::isFetchableUrl(bad)) << bad;
}

TEST(HttpRequest, BoundsAreHeldWithinTheHardLimits) {
  HttpRequest r;
  r.maxBodyBytes = 1u << 30;
  r.timeoutSeconds = 1e9;
  EXPECT_EQ(r.bodyLimit(), HttpRequest::HardMaxBodyBytes);
  EXPECT_EQ(r.timeout(), HttpRequest::MaxTimeoutSeconds);
  r.timeoutSeconds = -1;
  EXPECT_EQ(r.timeout(), HttpRequest::MinTimeoutSeconds);
  // NaN compares false with everything, so plain comparisons against the two bounds would let it
  // through; it has to become the upper limit.
  r.timeoutSeconds = std::nan("");
  EXPECT_EQ(r.timeout(), HttpRequest::MaxTimeoutSeconds);
}

TEST(FakeHttpClient, AnswersOnlyAtPumpAndNeverACancelledRequest) {
  platform::FakeHttpClient http;
  int calls = 0;
  HttpResponse got;
  auto record = [&](const HttpResponse& r) {
    ++calls;
    got = r;
  };
  // The braces give address, body limit in bytes and timeout in seconds. The answer to the first
  // request has 5 bytes against a limit of 4, so it arrives as TooLarge.
  const auto a = http.get({"a", 4, 1}, record);
  const auto b = http.get({"b", 100, 1}, record);
  http.respond(a, HttpResponse::success(200, "12345"));
  http.respond(b, HttpResponse::success(200, "fine"));
  EXPECT_EQ(calls, 0);
  // Cancelled after its answer is ready but before pump(): the callback must still not run, so
  // calls ends at 1.
  http.cancel(b);
  http.pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got.result, HttpResult::TooLarge) << "held to the request's limit";
  http.setRoute("c", HttpResponse::success(200, "route"));
  http.get({"c"}, record);
  http.pump();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got.body, "route");
  EXPECT_EQ(http.running(), 0u);
}

// A loopback server that hands each connection to `serve` on its own thread.
class LoopbackServer {
 public:
  // Port 0 in the zeroed address makes the system choose a free port, which getsockname then
  // reports for url(). Listening begins before the thread starts, so a client may connect as soon
  // as the constructor returns; its connection waits in the queue until accept.
  explicit LoopbackServer(std::function<void(int)> serve) : serve_(std::move(serve)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] {
      for (;;) {
        int c = ::accept(fd_, nullptr, nullptr);
        // The flag is checked after accept as well, so a connection that comes in during the stop
        // is closed, not served.
        if (c < 0 || stop_) {
          if (c >= 0) ::close(c);
          return;
        }
        serve_(c);
        ::close(c);
      }
    });
  }
  ~LoopbackServer() {
    // Set before the shutdown, so that the accept it wakes finds the flag. join() then waits for a
    // handler still at work, so a handler must end by itself.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url(const char* path = "/version.txt") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  static std::string readRequest(int fd) {
    std::string in;
    char buf[1024];
    // One recv may bring just part of the request, so pieces are joined up to the blank line that
    // ends the header. An early close returns what has arrived.
    while (in.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
    }
    return in;
  }
  // The client may have closed already, as when an answer is too large; with MSG_NOSIGNAL that
  // gives an error return instead of a SIGPIPE, which would end the test process.
  static void send(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

 private:
  std::function<void(int)> serve_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Pumps until the callback ran (at most a few seconds of waiting); the answer, if any.
std::optional<HttpResponse> fetch(platform::HttpClient& http, HttpRequest request) {
  std::optional<HttpResponse> got;
  http.get(request, [&](const HttpResponse& r) { got = r; });
  EXPECT_FALSE(got) << "never inside get()";
  // Up to 5000 rounds with a sleep of at least 1 ms, so about five seconds or more before giving
  // up with an empty answer.
  for (int i = 0; i < 5000 && !got; ++i) {
    http.pump();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

TEST(NativeHttpClient, GetsTheVersionFileFromLoopback) {
  // Declared before the server, whose destructor joins the thread that writes here; the string
  // therefore outlives the writing.
  std::string seen;
  LoopbackServer server([&](int fd) {
    seen = LoopbackServer::readRequest(fd);
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\n1.0.0\n");
  });
  platform::NativeHttpClient http;
  auto r = fetch(http, {server.url(), 64, 5});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->body, "1.0.0\n");
  EXPECT_EQ(seen.rfind("GET /version.txt HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("Connection: close"), std::string::npos);
  EXPECT_EQ(http.running(), 0u);
}

TEST(NativeHttpClient, ReportsEachWayAFetchFails) {
  struct Case {
    const char* what;
    std::function<void(int)> serve;
    std::size_t limit;
    double timeout;
    HttpResult result;
  };
  // The silent handler holds the connection for 600 ms against a timeout of 200 ms, so the client
  // gives up first. The 404 answer carries a 3-byte body, yet the body handed over must be empty.
  const Case cases[] = {
      {"not found", [](int fd) { LoopbackServer::readRequest(fd); LoopbackServer::send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"); },
       64, 5, HttpResult::HttpError},
      {"closed without answer", [](int fd) { LoopbackServer::readRequest(fd); }, 64, 5, HttpResult::NetworkError},
      {"too large", [](int fd) { LoopbackServer::readRequest(fd); LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\n\r\n" + std::string(5000, 'v')); },
       16, 5, HttpResult::TooLarge},
      {"silent", [](int fd) { LoopbackServer::readRequest(fd); std::this_thread::sleep_for(std::chrono::milliseconds(600)); },
       64, 0.2, HttpResult::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.serve);
    platform::NativeHttpClient http;
    auto r = fetch(http, {server.url(), c.limit, c.timeout});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, c.result) << r->error;
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(r->error.empty());
  }
}

TEST(NativeHttpClient, RefusesWhatItCannotFetchAtTheNextPump) {
  platform::NativeHttpClient http;
  // A refused address is still reported through the callback from pump(), not from inside get(),
  // so a caller has one path for results.
  for (const char* url : {"https://127.0.0.1/", "http://pilorin.example/version.txt", "version.txt"}) {
    auto r = fetch(http, {url, 64, 1});
    ASSERT_TRUE(r) << url;
    EXPECT_EQ(r->result, HttpResult::BadUrl) << url;
  }
  // A port nobody listens on.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // Binding port 0 yields a port that was free a moment ago; closing the socket leaves it without
  // a listener, so the connection is refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(probe);
  auto r = fetch(http, {"http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", 64, 2});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->result, HttpResult::NetworkError) << r->error;
}

TEST(NativeHttpClient, ACancelledRequestNeverCallsBack) {
  LoopbackServer server([](int fd) {
    LoopbackServer::readRequest(fd);
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  });
  platform::NativeHttpClient http;
  bool called = false;
  const auto id = http.get({server.url(), 64, 5}, [&](const HttpResponse&) { called = true; });
  http.pump();
  http.cancel(id);
  // Keeps pumping for at least 100 ms, time for a loopback answer to come in, so that a late
  // callback would be seen.
  for (int i = 0; i < 100; ++i) {
    http.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(http.running(), 0u);
}

}  // namespace
