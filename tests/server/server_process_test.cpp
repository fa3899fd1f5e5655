// The pilorin-server program itself: flags, the line it prints, and a clean stop on a signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "raw_socket.h"
#include "server_options.h"

namespace {

// The program as a child with its output on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
  explicit Child(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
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
                                         "--grace-seconds", "5", "--idle-timeout-seconds", "7", "--flush-ms", "0"},
                                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->host, "127.0.0.2");
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->webRoot, "w");
  EXPECT_EQ(o->versionFile, "v");
  EXPECT_EQ(o->rooms.graceMs, 5000);
  EXPECT_EQ(o->rooms.idleTimeoutMs, 7000);
  EXPECT_EQ(o->flushMs, 0);
  EXPECT_EQ(o->appVersion, PILORIN_APP_VERSION);
  auto d = server::ServerOptions::parse({}, error);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->host, "127.0.0.1");
  EXPECT_EQ(d->port, 8080);
  EXPECT_EQ(d->flushMs, 2);
  EXPECT_FALSE(server::ServerOptions::parse({"--flush-ms", "51"}, error)) << "a window past the latency budget";
  EXPECT_EQ(error, "bad flush window: 51");
  EXPECT_FALSE(server::ServerOptions::parse({"--port", "-1"}, error));
  EXPECT_EQ(error, "bad port: -1");
}

}  // namespace
