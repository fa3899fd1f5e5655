/*
 * Fetches a page from a local server and picks single samples out of a scrape's text; a sample
 * must match from the start of its line up to the space before the value, so pilorin_rooms does
 * not pick up pilorin_rooms_created_total.
 */
#include "metrics_sample.h"

#include <sstream>

#include "raw_socket.h"

namespace hostingtest {

std::optional<double> sampleValue(const std::string& scrape, const std::string& sample) {
  std::istringstream in(scrape);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > sample.size() && line.compare(0, sample.size(), sample) == 0 && line[sample.size()] == ' ') {
      return std::stod(line.substr(sample.size() + 1));
    }
  }
  return std::nullopt;
}

Answer get(int port, const std::string& path) {
  const std::string response = servertest::httpGet(port, path);
  return {servertest::statusOf(response), servertest::bodyOf(response)};
}

}  // namespace hostingtest
