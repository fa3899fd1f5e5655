// pilorin-server's HTTP side over a real socket: files, types, caching, the version file, and
// bad requests that get a 4xx while the server goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "live_server.h"
#include "raw_socket.h"

namespace {

namespace fs = std::filesystem;
using servertest::headerOf;
using servertest::httpGet;
using servertest::statusOf;

// Runs a live server on a scratch web root and checks the status, headers and body of its answers.
// The fixture writes the files first, then starts the server on them, and both last for one test.
// Well-formed requests go through httpGet, which returns the whole response for statusOf, headerOf
// and bodyOf to pick apart; broken ones are written by hand on raw sockets. The version file and
// store page tests need other options, so they start their own servers without the fixture.
class ServerHttp : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at once apart, and remove_all clears
  // what an earlier process with the same id left behind.
  static fs::path makeRoot() {
    const fs::path base = fs::temp_directory_path() / ("pilorin_http_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    std::ofstream(base / "root" / "index.html") << "<!doctype html><title>Pilorin</title>";
    // The length is given because the text starts with a NUL byte: built from the bare literal,
    // the string would be empty. The tests expect a content-length of 4.
    std::ofstream(base / "root" / "pilorin.wasm") << std::string("\0asm", 4);
    std::ofstream(base / "secret.txt") << "secret";
    // The secret lies beside the root, and this link inside the root points out to it, so a server
    // that followed links would give it away.
    fs::create_symlink(base / "secret.txt", base / "root" / "link.txt");
    return base;
  }
  static server::ServerOptions options(const fs::path& base) {
    server::ServerOptions o;
    o.webRoot = (base / "root").string();
    o.appVersion = "1.2.3";
    return o;
  }
  // Members are initialised in the order they are declared, so base must stay above server:
  // options(base) reads it.
  ServerHttp() : base(makeRoot()), server(options(base)) {}
  ~ServerHttp() override { fs::remove_all(base); }
  fs::path base;
  servertest::LiveServer server;
};

TEST_F(ServerHttp, ServesFilesWithTypesAndCaching) {
  const std::string index = httpGet(server.port(), "/");
  EXPECT_EQ(statusOf(index), 200);
  EXPECT_EQ(headerOf(index, "content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(headerOf(index, "cache-control"), "no-cache");
  EXPECT_EQ(servertest::bodyOf(index), "<!doctype html><title>Pilorin</title>");

  const std::string wasm = httpGet(server.port(), "/pilorin.wasm");
  EXPECT_EQ(statusOf(wasm), 200);
  EXPECT_EQ(headerOf(wasm, "content-type"), "application/wasm");
  EXPECT_EQ(headerOf(wasm, "cache-control"), "public, max-age=3600");
  EXPECT_EQ(headerOf(wasm, "content-length"), "4");

  // HEAD must announce the same length as GET, 4, yet send no body.
  const std::string head = httpGet(server.port(), "/pilorin.wasm", "HEAD");
  EXPECT_EQ(statusOf(head), 200);
  EXPECT_EQ(headerOf(head, "content-length"), "4");
  EXPECT_EQ(servertest::bodyOf(head), "");

  const std::string version = httpGet(server.port(), "/version.txt");
  EXPECT_EQ(statusOf(version), 200);
  EXPECT_EQ(servertest::bodyOf(version), "1.2.3\n");
  EXPECT_EQ(headerOf(version, "cache-control"), "no-cache");
}

TEST_F(ServerHttp, BadRequestsGetA4xxAndTheServerGoesOn) {
  // In the targets, %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL byte, so the climb
  // out of the root is tried both plain and encoded.
  struct Case { std::string target; const char* method; int status; };
  const std::vector<Case> cases = {
      {"/../secret.txt", "GET", 400},
      {"/%2e%2e/secret.txt", "GET", 400},
      {"/%2e%2e%2fsecret.txt", "GET", 400},
      {"/..%5csecret.txt", "GET", 400},
      {"/index.html%00", "GET", 400},
      {"/link.txt", "GET", 404},
      {"/nothing", "GET", 404},
      {"/" + std::string(3000, 'a'), "GET", 414},
      {"/index.html", "POST", 405},
      {"/index.html", "DELETE", 405},
      {"/rooms", "GET", 426},
  };
  for (const auto& c : cases) {
    const std::string r = httpGet(server.port(), c.target, c.method);
    EXPECT_EQ(statusOf(r), c.status) << c.method << " " << c.target.substr(0, 40);
    // Checked for each case, so a right status with the file's text behind it still fails.
    EXPECT_EQ(servertest::bodyOf(r).find("secret"), std::string::npos);
  }
  // Broken requests: a nonsense request line and a header over the limit.
  servertest::RawSocket junk;
  ASSERT_TRUE(junk.connect(server.port()));
  junk.sendAll("NONSENSE\r\n\r\n");
  EXPECT_EQ(statusOf(junk.readFor(5000)), 400);
  servertest::RawSocket big;
  ASSERT_TRUE(big.connect(server.port()));
  big.sendAll("GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n");
  EXPECT_EQ(statusOf(big.readFor(5000)), 431);
  // A WebSocket upgrade anywhere but /rooms.
  servertest::RawWebSocket elsewhere;
  EXPECT_FALSE(elsewhere.open(server.port(), "/index.html"));

  EXPECT_EQ(statusOf(httpGet(server.port(), "/index.html")), 200) << "still serving";
}

TEST(ServerVersionFile, ServesTheGivenFile) {
  const fs::path file = fs::temp_directory_path() / ("pilorin_version_" + std::to_string(::getpid()));
  std::ofstream(file) << "2.0.0\n";
  server::ServerOptions o;
  o.versionFile = file.string();
  // Differs from the file's 2.0.0, so the answer shows which of the two sources wins.
  o.appVersion = "1.0.0";
  servertest::LiveServer server(o);
  EXPECT_EQ(servertest::bodyOf(httpGet(server.port(), "/version.txt")), "2.0.0\n");
  std::ofstream(file) << "2.0.1\n";  // a new release shows without a restart
  EXPECT_EQ(servertest::bodyOf(httpGet(server.port(), "/version.txt")), "2.0.1\n");
  // With the file gone the answer is 404, not a fall back to appVersion's 1.0.0.
  fs::remove(file);
  EXPECT_EQ(statusOf(httpGet(server.port(), "/version.txt")), 404);
  EXPECT_EQ(statusOf(httpGet(server.port(), "/index.html")), 404) << "no web root: no files";
}

// The store page is the deployment's: named by the flag, published as one line; without the
// flag, an empty answer (the game opens its own page then).
TEST(ServerStorePage, PublishesTheNamedStorePageOrAnEmptyAnswer) {
  server::ServerOptions named;
  named.storeUrl = "https://shop.test/app?id=7";
  servertest::LiveServer withStore(named);
  const std::string answer = httpGet(withStore.port(), "/store.txt");
  EXPECT_EQ(statusOf(answer), 200);
  EXPECT_EQ(servertest::bodyOf(answer), "https://shop.test/app?id=7\n");
  servertest::LiveServer without(server::ServerOptions{});
  EXPECT_EQ(statusOf(httpGet(without.port(), "/store.txt")), 204);
}

}  // namespace
