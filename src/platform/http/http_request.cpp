/*
 * Brings a request's own bounds into the permitted range: a 5 MiB limit becomes 1 MiB, and a NaN
 * or infinite timeout becomes the maximum.
 */
#include "platform/http/http_request.h"

#include <cmath>

namespace platform {

std::size_t HttpRequest::bodyLimit() const {
  if (maxBodyBytes == 0) return 0;
  return maxBodyBytes > HardMaxBodyBytes ? HardMaxBodyBytes : maxBodyBytes;
}

double HttpRequest::timeout() const {
  if (!std::isfinite(timeoutSeconds) || timeoutSeconds > MaxTimeoutSeconds) return MaxTimeoutSeconds;
  return timeoutSeconds < MinTimeoutSeconds ? MinTimeoutSeconds : timeoutSeconds;
}

}  // namespace platform
