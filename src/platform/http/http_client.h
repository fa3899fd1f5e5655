#pragma once
#include <cstdint>
#include <functional>

#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

namespace platform {

using HttpRequestId = std::uint32_t;

// Fetches small text files. Requests run in the background; their answers are handed over
// by pump(), which the main loop calls between frames, so a callback never runs inside get()
// or in the middle of a frame's steps.
class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  virtual ~HttpClient() = default;

  // Starts a GET. `done` runs exactly once, from a later pump(), unless the request is
  // cancelled first. Returns the request's id, never 0.
  virtual HttpRequestId get(const HttpRequest& request, Callback done) = 0;
  // Drops a request: its callback never runs. Unknown or finished ids are ignored.
  virtual void cancel(HttpRequestId id) = 0;
  // Moves the running requests on and delivers the finished ones.
  virtual void pump() = 0;
  virtual std::size_t running() const = 0;
};

}  // namespace platform
