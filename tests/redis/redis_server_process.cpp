/*
 * Runs a real redis-server as a child process and can kill it, start it again empty, freeze it and
 * let it go on. The constructor tries free ports until launch gets a server that answers a ping;
 * only then does launch record the pid and port that the other methods use. start keeps that port,
 * so clients reach the new server at the old address.
 */
#include "redis_server_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "redis_connection.h"

namespace redistest {

namespace {

bool answersPing(std::uint16_t port, const std::string& password) {
  server::RedisConnection c;
  if (!c.connect("127.0.0.1", port, password, std::chrono::milliseconds(100), std::chrono::milliseconds(200))) return false;
  auto replies = c.pipeline({{"PING"}});
  return replies && (*replies)[0].text == "PONG";
}

}  // namespace

// Binding to port 0 lets the kernel choose a free port; 0 is returned if that fails. The socket is
// closed before the server starts, so another process can take the port first, which is why the
// constructor tries several.
std::uint16_t freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  std::uint16_t port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
    port = ntohs(addr.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

RedisServerProcess::RedisServerProcess(std::string password) : password_(std::move(password)) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::uint16_t port = freeLoopbackPort();
    if (port != 0 && launch(port)) return;
  }
  throw std::runtime_error("redis-server did not start (is it installed? scripts/deps.sh installs it)");
}

RedisServerProcess::~RedisServerProcess() { stop(); }

void RedisServerProcess::stop() {
  // Must come before kill, for which -1 means every process it may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);  // a stopped (paused) process dies of it too
  ::waitpid(pid_, nullptr, 0);
  // Makes a second stop, such as the destructor's, do nothing instead of signalling a pid that may
  // belong to another process by now.
  pid_ = -1;
}

void RedisServerProcess::start() {
  stop();
  // The port was just let go of; another process may take it meanwhile, but rarely.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (launch(port_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("redis-server did not start again on port " + std::to_string(port_));
}

void RedisServerProcess::pause() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void RedisServerProcess::resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

std::string RedisServerProcess::command(const std::vector<std::string>& args) const {
  server::RedisConnection c;
  // A failed connection gives the same empty string as an empty reply, so callers compare with the
  // text they expect.
  if (!c.connect("127.0.0.1", port_, password_, std::chrono::milliseconds(200), std::chrono::milliseconds(1000))) return "";
  auto replies = c.pipeline({args});
  return replies ? (*replies)[0].text : "";
}

bool RedisServerProcess::launch(std::uint16_t port) {
  const std::string portText = std::to_string(port);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  // The death signal set first kills the server when the thread that forked it ends, so a crashed
  // test leaves none behind.
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<std::string> args{"redis-server", "--port", portText, "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--dir", "/tmp", "--daemonize", "no", "--loglevel", "warning"};
    if (!password_.empty()) {
      args.push_back("--requirepass");
      args.push_back(password_);
    }
    std::vector<char*> argv;
    // The pointers lead into args, which must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;  // it ended: the port was taken, or no binary
    // The password goes along because a server that requires one would refuse a bare ping.
    if (answersPing(port, password_)) {
      pid_ = pid;
      port_ = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

}  // namespace redistest
