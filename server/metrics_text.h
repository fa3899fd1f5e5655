#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metrics_types.h"

namespace server {

// Writes metrics in the Prometheus text exposition format (version 0.0.4): each family's HELP and
// TYPE lines, then its samples. Labels come as written: name="value" pairs joined by commas,
// their values passed through labelValue() where they are not the server's own constants.
class MetricsText {
 public:
  void family(std::string_view name, std::string_view type, std::string_view help);
  void sample(std::string_view name, std::string_view labels, double value);
  void sample(std::string_view name, std::string_view labels, std::uint64_t value);
  // A histogram summed over several of the same bounds.
  void histogram(std::string_view name, std::string_view help, const std::vector<const Histogram*>& parts);
  const std::string& text() const { return out_; }

  // A label value with backslash, double quote and line break escaped.
  static std::string labelValue(std::string_view value);
  static constexpr const char* contentType = "text/plain; version=0.0.4; charset=utf-8";

 private:
  void line(std::string_view name, std::string_view labels, const std::string& value);
  std::string out_;
};

}  // namespace server
