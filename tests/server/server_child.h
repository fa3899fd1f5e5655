#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

// The pilorin-server program as a child process with its output on a pipe; killed (SIGKILL)
// when it goes out of scope if it still runs.
struct ServerChild {
  // softDescriptors: the soft limit on open descriptors the program starts with (0: as ours).
  // env: NAME=VALUE pairs added to the program's environment.
  explicit ServerChild(std::vector<std::string> args, rlim_t softDescriptors = 0, std::vector<std::string> env = {});
  ~ServerChild();
  ServerChild(const ServerChild&) = delete;
  ServerChild& operator=(const ServerChild&) = delete;

  // Output until `until` shows up or the wait ends.
  std::string read(const std::string& until, int timeoutMs = 5000);
  // The exit status (128 + signal when killed), waiting a bounded time; -1 if it did not end.
  int wait(int timeoutMs = 5000);
  // The port from its "Pilorin at http://...:PORT/" line; 0 if it did not print one in time.
  int port();

  pid_t pid = -1;
  int out = -1;
  std::string text;
};

}  // namespace servertest
