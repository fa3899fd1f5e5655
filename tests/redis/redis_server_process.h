#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace redistest {

// A TCP port on 127.0.0.1 that was free a moment ago (0 if none could be had).
std::uint16_t freeLoopbackPort();

// A real redis-server for a test: on a free loopback port, without persistence, stopped by its
// process id. It can be stopped and started again on the same port, empty, as a Redis that
// restarted and lost its data. The process dies with the test's thread that started it.
class RedisServerProcess {
 public:
  // Started, answering PING; throws if no redis-server would start. With a password, clients
  // must AUTH first.
  explicit RedisServerProcess(std::string password = "");
  ~RedisServerProcess();
  RedisServerProcess(const RedisServerProcess&) = delete;
  RedisServerProcess& operator=(const RedisServerProcess&) = delete;

  std::uint16_t port() const { return port_; }
  bool running() const { return pid_ > 0; }
  // Kills it at once (SIGKILL) and waits for it to end.
  void stop();
  // Starts it again on the same port; throws if it does not answer PING in time.
  void start();
  // Freezes it (SIGSTOP): connections stay open and nothing is answered, as a Redis that hangs.
  void pause();
  void resume();
  // Runs one command on it; the reply's text, or "" when it did not answer.
  std::string command(const std::vector<std::string>& args) const;

 private:
  bool launch(std::uint16_t port);

  std::string password_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace redistest
