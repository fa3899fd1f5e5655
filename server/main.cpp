#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "pilorin_server.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = server::ServerOptions::parse(args, error);
  if (!options) {
    if (error.empty()) {
      std::cout << server::ServerOptions::usage();
      return 0;
    }
    std::cerr << "pilorin-server: " << error << '\n' << server::ServerOptions::usage();
    return 2;
  }
  if (options->nodeMode()) {
    if (const char* password = std::getenv(server::ServerOptions::passwordVariable)) options->redisPassword = password;
  }
  try {
    server::PilorinServer pilorin(*options);
    pilorin.start();
    pilorin.stopOnSignals();
    // One piece: the log lines of other threads go to std::cerr, which flushes std::cout first, so
    // a line written in parts could be split by one of them (and the address read wrong).
    std::cout << ("Pilorin at " + pilorin.url() + '\n') << std::flush;
    pilorin.run();
    std::cout << "Pilorin stopped\n" << std::flush;
  } catch (const std::exception& e) {
    server::Logger(options->logFormat, true).write(server::LogLevel::Error, "server", e.what());
    return 1;
  }
  return 0;
}
