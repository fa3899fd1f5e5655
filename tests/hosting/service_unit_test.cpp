// deploy/pilorin.service as systemd reads it: `systemd-analyze verify` finds nothing to say,
// with the unit's program pointed at the one this build made. The options it starts the server
// with are ones the server takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "server_options.h"

namespace {

// A file that cannot be opened reads as "" with no error, so the callers' first search for
// ExecStart is what fails.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command's exit status and everything it wrote.
int run(const std::string& command, std::string& output) {
  // popen hands the line to a shell, so the appended redirect merges stderr into the text that is
  // read.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The pipe is read to its end first, so the command cannot block on a full pipe while pclose
  // waits for it to exit.
  const int status = ::pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, the same as a pipe that failed to
  // open; real statuses are 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServiceUnit, SystemdFindsNothingToSayAboutIt) {
  ASSERT_TRUE(hostingtest::onPath("systemd-analyze")) << "systemd-analyze is not installed (Debian's systemd package)";
  std::string unit = readFile(std::string(PILORIN_SOURCE_DIR) + "/deploy/pilorin.service");
  // This guards the replacement below: with another program path the regex would match nothing and
  // the unit would be checked unchanged.
  ASSERT_NE(unit.find("ExecStart=/usr/local/bin/pilorin-server "), std::string::npos);
  for (const char* option : {"NoNewPrivileges=yes", "ProtectSystem=strict", "PrivateTmp=yes", "Restart=on-failure",
                             "User=pilorin", "StateDirectory=pilorin", "KillSignal=SIGTERM"}) {
    // The newlines on both sides make it a whole-line match, so "#User=pilorin" or "User=pilorin2"
    // does not count.
    EXPECT_NE(unit.find(std::string("\n") + option + "\n"), std::string::npos) << option;
  }
  // verify also checks that the ExecStart program exists and can be executed, which the built
  // binary satisfies with nothing installed.
  unit = std::regex_replace(unit, std::regex("/usr/local/bin/pilorin-server"), PILORIN_SERVER_BINARY);
  hostingtest::TempDir dir;
  dir.write("pilorin.service", unit);
  std::string output;
  EXPECT_EQ(run("systemd-analyze verify --man=no " + dir.path() + "/pilorin.service", output), 0) << output;
  // The text is checked as well as the status, so a warning that still exits with 0 fails the
  // test.
  EXPECT_EQ(output, "") << "no unknown key, no bad value";
}

TEST(ServiceUnit, ItsServerOptionsParse) {
  const std::string unit = readFile(std::string(PILORIN_SOURCE_DIR) + "/deploy/pilorin.service");
  std::smatch m;
  // The capture runs from the first option up to the literal $PILORIN_OPTS. [^$] matches newlines
  // too, so options on continued lines are included.
  ASSERT_TRUE(std::regex_search(unit, m, std::regex("ExecStart=\\S+ ([^$]*)\\$PILORIN_OPTS")));
  // A backslash at a line's end continues it, as systemd reads it. Without this step the backslash
  // would be split off as an argument of its own.
  std::istringstream words(std::regex_replace(m[1].str(), std::regex("\\\\\n"), " "));
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  std::string error;
  const auto options = server::ServerOptions::parse(args, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_EQ(options->trustProxyHeader, "X-Forwarded-For");
  EXPECT_TRUE(options->metrics());
}

}  // namespace
