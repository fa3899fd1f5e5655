#pragma once
#include <cstddef>
#include <string>

namespace platform {

// One GET: the address and the bounds its answer must keep to.
struct HttpRequest {
  static constexpr std::size_t MaxUrlLength = 2048;
  static constexpr std::size_t DefaultMaxBodyBytes = 16 * 1024;
  static constexpr std::size_t HardMaxBodyBytes = 1024 * 1024;
  static constexpr double DefaultTimeoutSeconds = 10.0;
  static constexpr double MinTimeoutSeconds = 0.05;
  static constexpr double MaxTimeoutSeconds = 60.0;

  std::string url;
  std::size_t maxBodyBytes = DefaultMaxBodyBytes;  // a longer body fails the request
  double timeoutSeconds = DefaultTimeoutSeconds;   // from the start to the last byte

  // The bounds held within the hard limits.
  std::size_t bodyLimit() const;
  double timeout() const;
};

}  // namespace platform
