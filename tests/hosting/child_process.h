#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace hostingtest {

// Whether `program` is an executable on PATH.
bool onPath(const std::string& program);

// A program a test runs (Prometheus, a proxy), its output kept in a file. Ended with SIGTERM,
// then SIGKILL, when it goes out of scope; it dies with the test if the test dies first.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> argv, std::string outputPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  std::string output() const;

 private:
  pid_t pid_ = -1;
  std::string outputPath_;
};

// A fresh directory under the system's temporary one, removed with what it holds when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

}  // namespace hostingtest
