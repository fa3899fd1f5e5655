#pragma once
#include <optional>
#include <string>

namespace hostingtest {

// The value of one sample in a scrape's text, by its name and labels as written
// (`pilorin_rooms`, `pilorin_join_refusals_total{request="join",reason="no_such_room"}`).
std::optional<double> sampleValue(const std::string& scrape, const std::string& sample);

// GET on 127.0.0.1:port; the status and the body.
struct Answer {
  int status = 0;
  std::string body;
};
Answer get(int port, const std::string& path);

}  // namespace hostingtest
