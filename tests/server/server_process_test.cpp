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
#include "server_options.h"

namespace {

// The program as a child with its output on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
  // softDescriptors: the soft limit on open descriptors the program starts with (0: as ours).
  explicit Child(std::vector<std::string> args, rlim_t softDescriptors = 0) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      if (softDescriptors > 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = softDescriptors;
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      std::vector<char*> argv;
      args.insert(args.begin(), PILORIN_SERVER_BINARY);
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // Output until `until` shows up or the wait ends.
  std::string read(const std::string& until, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(out, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }
  // The exit status, waiting a bounded time; -1 if it did not end.
  int wait(int timeoutMs = 5000) {
    for (int i = 0; i < timeoutMs / 10; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::usleep(10000);
    }
    return -1;
  }
  std::string text;
};

TEST(ServerProcess, PrintsItsAddressServesAndStopsOnSignals) {
  for (int signal : {SIGTERM, SIGINT}) {
    Child server({"--port", "0"});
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
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(limits, line)) {
    if (line.rfind("Max open files", 0) == 0) return std::stol(line.substr(26));
  }
  return -1;
}

// Started with a low soft limit, the server takes what the hard limit allows; many more silent
// sockets than that low limit, all from one address, do not stop it answering other clients.
TEST(ServerProcess, RaisesItsDescriptorLimitAndKeepsServingPastSilentSockets) {
  rlimit ours{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &ours), 0);
  if (ours.rlim_max < 1024) GTEST_SKIP() << "a hard descriptor limit too low for this test";
  constexpr int kSilent = 300;
  if (ours.rlim_cur < kSilent + 64) {
    rlimit raised = ours;
    raised.rlim_cur = std::min<rlim_t>(ours.rlim_max, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
  }
  Child server({"--port", "0"}, 128);
  const std::string line = server.read("Pilorin at ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(Pilorin at http://127\.0\.0\.1:(\d+)/)"))) << line;
  const int port = std::stoi(m[1]);
  EXPECT_EQ(static_cast<rlim_t>(softDescriptorLimitOf(server.pid)), ours.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : ours.rlim_max);

  std::vector<std::unique_ptr<servertest::RawSocket>> silent;
  for (int i = 0; i < kSilent; ++i) {
    silent.push_back(std::make_unique<servertest::RawSocket>());
    ASSERT_TRUE(silent.back()->connect(port, "127.0.0.5")) << i;
  }
  for (int i = 0; i < 3; ++i) {
    servertest::RawSocket other;
    ASSERT_TRUE(other.connect(port, "127.0.0.6"));
    other.sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(servertest::statusOf(other.readFor(2000)), 200) << i;
  }
  EXPECT_NE(server.read("connections").find("an address reached its limit of 64 connections"), std::string::npos);
}

TEST(ServerProcess, RefusesBadFlags) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--port", "70000"}, {"--colour", "red"}, {"--port"},
                                                               {"--web-root", "/nonexistent/pilorin"}}) {
    Child server(args);
    EXPECT_NE(server.wait(), 0) << args[0];
  }
}

TEST(ServerOptions, ParsesTheFlags) {
  std::string error;
  auto o = server::ServerOptions::parse({"--host", "127.0.0.2", "--port", "0", "--web-root", "w", "--version-file", "v",
                                         "--grace-seconds", "5", "--idle-timeout-seconds", "7", "--flush-ms", "0",
                                         "--max-connections", "500", "--max-connections-per-address", "9",
                                         "--trust-proxy-header", "X-Real-IP", "--no-address-limits"},
                                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->host, "127.0.0.2");
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->webRoot, "w");
  EXPECT_EQ(o->versionFile, "v");
  EXPECT_EQ(o->rooms.graceMs, 5000);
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
  EXPECT_EQ(d->flushMs, 2);
  EXPECT_EQ(d->maxConnections, 0u) << "from the descriptor limit";
  EXPECT_EQ(d->maxConnectionsPerAddress, 64u);
  EXPECT_EQ(d->trustProxyHeader, "") << "no proxy is trusted unless named";
  EXPECT_TRUE(d->addressLimits);
  EXPECT_FALSE(server::ServerOptions::parse({"--trust-proxy-header", "X-Bad: y"}, error));
  EXPECT_FALSE(server::ServerOptions::parse({"--flush-ms", "51"}, error)) << "a window past the latency budget";
  EXPECT_EQ(error, "bad flush window: 51");
  EXPECT_FALSE(server::ServerOptions::parse({"--port", "-1"}, error));
  EXPECT_EQ(error, "bad port: -1");
}

}  // namespace
