// The pilorin-server program itself: flags, the line it prints, and a clean stop on a signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>

#include "raw_socket.h"
#include "server_child.h"
#include "server_options.h"

namespace {

using Child = servertest::ServerChild;

// Each signal gets a fresh process, so the second pass can't lean on a server the first one
// already stopped. Port 0 lets the system choose a free port, which makes the printed address line
// the only place the test can learn it.
TEST(ServerProcess, PrintsItsAddressServesAndStopsOnSignals) {
  for (int signal : {SIGTERM, SIGINT}) {
    Child server({"--port", "0"});
    // The awaited text is the end of the address line, so the regex sees the port with all its
    // digits and not a number cut short by a partial read.
    const std::string out = server.read("/\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Pilorin at http://127\\.0\\.0\\.1:([0-9]+)/\n"))) << out;
    const int port = std::stoi(m[1]);
    ASSERT_GT(port, 0);
    const std::string version = servertest::httpGet(port, "/version.txt");
    EXPECT_EQ(servertest::statusOf(version), 200);
    EXPECT_EQ(servertest::bodyOf(version), std::string(PILORIN_APP_VERSION) + "\n");
    ::kill(server.pid, signal);
    EXPECT_EQ(server.wait(), 0) << "signal " << signal;
    EXPECT_NE(server.read("stopped").find("Pilorin stopped"), std::string::npos);
  }
}

// The soft limit on open descriptors of the program's own process.
long softDescriptorLimitOf(pid_t pid) {
  // Linux shows a process's limits here, so the value comes from the running server itself and not
  // from anything it prints.
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(limits, line)) {
    // The name column and its padding take 26 characters, so the substring begins at the soft
    // limit. stol skips leading blanks and stops after the first number, which leaves the hard
    // limit in the next column unread.
    if (line.rfind("Max open files", 0) == 0) return std::stol(line.substr(26));
  }
  // Without the file or the row the result is -1, which the caller's cast to rlim_t turns into the
  // largest value; that equals neither limit it compares with, so the test fails there.
  return -1;
}

// Started with a low soft limit, the server takes what the hard limit allows; many more silent
// sockets than that low limit, all from one address, do not stop it answering other clients.
TEST(ServerProcess, RaisesItsDescriptorLimitAndKeepsServingPastSilentSockets) {
  rlimit ours{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &ours), 0);
  if (ours.rlim_max < 1024) GTEST_SKIP() << "a hard descriptor limit too low for this test";
  constexpr int kSilent = 300;
  // The test process holds the client end of all 300 silent sockets, so it needs 300 + 64 = 364
  // descriptors itself. Only the soft limit moves, which needs no privilege, and the hard limit is
  // at least 1024 by now, so the new value is always a raise.
  if (ours.rlim_cur < kSilent + 64) {
    rlimit raised = ours;
    raised.rlim_cur = std::min<rlim_t>(ours.rlim_max, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
  }
  // 300 sockets exceed both the soft limit of 128 and the cap of 64 per address, so the test needs
  // the raised limit and the cap to work together.
  Child server({"--port", "0", "--max-connections-per-address", "64"}, 128);
  const std::string line = server.read("Pilorin at ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(Pilorin at http://127\.0\.0\.1:(\d+)/)"))) << line;
  const int port = std::stoi(m[1]);
  // A hard limit of 4096 must show up as a soft limit of 4096; an infinite one is expected as 1 <<
  // 20 = 1048576. ours still holds the values read before the raise, which left the hard limit
  // alone.
  EXPECT_EQ(static_cast<rlim_t>(softDescriptorLimitOf(server.pid)), ours.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : ours.rlim_max);

  // Owning the sockets here keeps them open until the test ends, so they still weigh on the server
  // while the other client asks.
  std::vector<std::unique_ptr<servertest::RawSocket>> silent;
  for (int i = 0; i < kSilent; ++i) {
    silent.push_back(std::make_unique<servertest::RawSocket>());
    // Connecting succeeds past the 64th socket too, because the kernel completes the handshake
    // before the program can turn the connection away.
    ASSERT_TRUE(silent.back()->connect(port, "127.0.0.5")) << i;
    silent.back()->sendAll("GET / HTTP/1.1\r\n");  // a request begun and never finished
  }
  // The second address has a count of its own, so the full one of the first must not affect it.
  for (int i = 0; i < 3; ++i) {
    servertest::RawSocket other;
    ASSERT_TRUE(other.connect(port, "127.0.0.6"));
    other.sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(servertest::statusOf(other.readFor(2000)), 200) << i;
  }
  EXPECT_NE(server.read("connections").find("an address reached its limit of 64 connections"), std::string::npos);
}

TEST(ServerProcess, RefusesBadFlags) {
  // One case for each kind of mistake: a port above 65535, an unknown flag, a flag without its
  // value, and a directory that does not exist.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--port", "70000"}, {"--colour", "red"}, {"--port"},
                                                               {"--web-root", "/nonexistent/pilorin"}}) {
    Child server(args);
    // No signal is sent here, so the process has to end by itself.
    EXPECT_NE(server.wait(), 0) << args[0];
  }
}

TEST(ServerOptions, ParsesTheFlags) {
  std::string error;
  // The values differ from the defaults checked further down, such as port 0 against 8080 and
  // flush 0 against 4, so a flag that was ignored would show.
  auto o = server::ServerOptions::parse({"--host", "127.0.0.2", "--port", "0", "--web-root", "w", "--version-file", "v",
                                         "--grace-seconds", "5", "--idle-timeout-seconds", "7", "--flush-ms", "0",
                                         "--match-grace-seconds", "240", "--max-connections", "500", "--max-connections-per-address", "9",
                                         "--trust-proxy-header", "X-Real-IP", "--no-address-limits"},
                                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->host, "127.0.0.2");
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->webRoot, "w");
  EXPECT_EQ(o->versionFile, "v");
  // Flags take seconds and the options hold milliseconds, so 5 becomes 5000.
  EXPECT_EQ(o->rooms.graceMs, 5000);
  EXPECT_EQ(o->rooms.matchGraceMs, 240000);
  EXPECT_EQ(o->rooms.idleTimeoutMs, 7000);
  EXPECT_EQ(o->flushMs, 0);
  EXPECT_EQ(o->maxConnections, 500u);
  EXPECT_EQ(o->maxConnectionsPerAddress, 9u);
  EXPECT_EQ(o->trustProxyHeader, "X-Real-IP");
  EXPECT_FALSE(o->addressLimits);
  EXPECT_EQ(o->appVersion, PILORIN_APP_VERSION);
  auto d = server::ServerOptions::parse({}, error);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->host, "127.0.0.1");
  EXPECT_EQ(d->port, 8080);
  EXPECT_EQ(d->flushMs, 4);
  EXPECT_EQ(d->rooms.matchGraceMs, 180000);
  EXPECT_EQ(d->maxConnections, 0u) << "from the descriptor limit";
  EXPECT_EQ(d->maxConnectionsPerAddress, 1024u) << "many families behind one carrier address";
  EXPECT_EQ(d->trustProxyHeader, "") << "no proxy is trusted unless named";
  EXPECT_TRUE(d->addressLimits);
  // A colon or a space can't be part of a header name.
  EXPECT_FALSE(server::ServerOptions::parse({"--trust-proxy-header", "X-Bad: y"}, error));
  EXPECT_FALSE(server::ServerOptions::parse({"--flush-ms", "51"}, error)) << "a window past the latency budget";
  // The message repeats the refused value, so the exact text also shows which flag was at fault.
  EXPECT_EQ(error, "bad flush window: 51");
  EXPECT_FALSE(server::ServerOptions::parse({"--port", "-1"}, error));
  EXPECT_EQ(error, "bad port: -1");
  EXPECT_FALSE(server::ServerOptions::parse({"--match-grace-seconds", "3601"}, error));
  EXPECT_EQ(error, "bad match grace: 3601");
  // The store page: a web address, nothing a page could run or a header could split.
  auto s = server::ServerOptions::parse({"--store-url", "https://shop.test/app?id=7"}, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->storeUrl, "https://shop.test/app?id=7");
  EXPECT_EQ(d->storeUrl, "") << "none unless named";
  for (const char* bad : {"javascript:alert(1)", "https://a b", "https://x\r\nSet-Cookie: y", "ftp://x", ""})
    EXPECT_FALSE(server::ServerOptions::parse({"--store-url", bad}, error)) << bad;
}

TEST(ServerOptions, ParsesTheNodeFlags) {
  std::string error;
  auto o = server::ServerOptions::parse({"--redis", "10.0.0.5:6380", "--node-url", "wss://node-2.example:8443/rooms",
                                         "--node-id", "node-2", "--lease-ms", "3000", "--drain-seconds", "30"},
                                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->nodeMode());
  EXPECT_EQ(o->redisHost, "10.0.0.5");
  EXPECT_EQ(o->redisPort, 6380);
  EXPECT_EQ(o->nodeUrl, "wss://node-2.example:8443/rooms");
  EXPECT_EQ(o->nodeId, "node-2");
  EXPECT_EQ(o->leaseMs, 3000);
  EXPECT_EQ(o->drainSeconds, 30);
  EXPECT_EQ(o->redisPassword, "") << "never from a flag";

  // The brackets keep the address's own colons apart from the one before the port, and they are
  // gone from the stored host. The same address without them is among the refused cases below.
  auto v6 = server::ServerOptions::parse({"--redis", "[::1]:6379", "--node-url", "ws://127.0.0.1:8081/rooms"}, error);
  ASSERT_TRUE(v6) << error;
  EXPECT_EQ(v6->redisHost, "::1");
  EXPECT_EQ(v6->nodeId, "") << "made up at start";
  EXPECT_EQ(v6->leaseMs, 15000);
  EXPECT_EQ(v6->drainSeconds, 600);

  auto alone = server::ServerOptions::parse({}, error);
  ASSERT_TRUE(alone);
  EXPECT_FALSE(alone->nodeMode());

  // A valid url shared by the cases, so each one fails for its own reason and not for a missing
  // url.
  const std::string url = "ws://127.0.0.1:8081/rooms";
  // Each case pairs its flags with the exact error. The first also lacks a node url, yet the
  // address error is the one expected, so that check must come first. The long url is 5 + 252 =
  // 257 bytes, one over the limit, while the accepted one at the end is 5 + 251 = 256.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--redis", "10.0.0.5"}, "bad Redis address (HOST:PORT): 10.0.0.5"},
      {{"--redis", "10.0.0.5:0", "--node-url", url}, "bad Redis address (HOST:PORT): 10.0.0.5:0"},
      {{"--redis", ":6379", "--node-url", url}, "bad Redis address (HOST:PORT): :6379"},
      {{"--redis", "::1:6379", "--node-url", url}, "bad Redis address (HOST:PORT): ::1:6379"},
      {{"--redis", "127.0.0.1:6379"}, "--redis needs --node-url"},
      {{"--redis", "127.0.0.1:6379", "--node-url", "http://127.0.0.1:8081/rooms"},
       "bad node url (ws:// or wss://, at most 256 bytes): http://127.0.0.1:8081/rooms"},
      {{"--redis", "127.0.0.1:6379", "--node-url", "ws://" + std::string(252, 'h')},
       "bad node url (ws:// or wss://, at most 256 bytes): ws://" + std::string(252, 'h')},
      {{"--redis", "127.0.0.1:6379", "--node-url", url, "--node-id", "a b"}, "bad node id: a b"},
      {{"--redis", "127.0.0.1:6379", "--node-url", url, "--lease-ms", "99"}, "bad lease: 99"},
      {{"--redis", "127.0.0.1:6379", "--node-url", url, "--drain-seconds", "-1"}, "bad drain time: -1"},
      {{"--node-url", url}, "--node-url, --node-id, --lease-ms and --drain-seconds need --redis"},
      {{"--drain-seconds", "5"}, "--node-url, --node-id, --lease-ms and --drain-seconds need --redis"},
      {{"--redis-password", "hunter2"}, "unknown flag --redis-password"},
  };
  // error is shared by all the cases, so each failure has to replace the message left by the one
  // before.
  for (const auto& [args, why] : bad) {
    EXPECT_FALSE(server::ServerOptions::parse(args, error)) << args[0];
    EXPECT_EQ(error, why);
  }
  // The longest address a client is sent to is accepted.
  EXPECT_TRUE(server::ServerOptions::parse({"--redis", "h:1", "--node-url", "ws://" + std::string(251, 'h')}, error)) << error;
}

}  // namespace
