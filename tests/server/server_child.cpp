/*
 * Runs the server in a forked child whose stdout and stderr share one pipe, and gathers what
 * arrives there in `text`. That text is never cleared, so a search can match output from an
 * earlier read. Once wait() has reaped the child, `pid` is -1, which keeps the destructor from
 * signalling it.
 */
#include "server_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

namespace servertest {

ServerChild::ServerChild(std::vector<std::string> args, rlim_t softDescriptors, std::vector<std::string> env) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid = ::fork();
  if (pid == 0) {
    if (softDescriptors > 0) {
      rlimit limit{};
      ::getrlimit(RLIMIT_NOFILE, &limit);
      // Changed after the fork, so the test process keeps its own limit; the hard limit stays as
      // it was.
      limit.rlim_cur = softDescriptors;
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    for (auto& e : env) ::putenv(e.data());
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

ServerChild::~ServerChild() {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (out >= 0) ::close(out);
}

std::string ServerChild::read(const std::string& until, int timeoutMs) {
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

int ServerChild::wait(int timeoutMs) {
  for (int i = 0; i < timeoutMs / 10; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      // A child ended by SIGKILL gives 128 + 9 = 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::usleep(10000);
  }
  return -1;
}

int ServerChild::port() {
  // Waits for the slash and newline that end the address, so the port's digits cannot be cut short
  // by a partial read.
  const std::string line = read("/\n");
  std::smatch m;
  if (!std::regex_search(line, m, std::regex(R"(Pilorin at http://127\.0\.0\.1:(\d+)/\n)"))) return 0;
  return std::stoi(m[1]);
}

}  // namespace servertest
