#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace platform {

// A small HTTP/1.1 client over non-blocking POSIX sockets, for native tests and tools: plain
// http to numeric IPv4 hosts (and "localhost"), one connection per request, moved on by pump()
// without ever waiting. Time-outs run on the steady clock.
class NativeHttpClient final : public HttpClient {
 public:
  NativeHttpClient();
  ~NativeHttpClient() override;
  NativeHttpClient(const NativeHttpClient&) = delete;
  NativeHttpClient& operator=(const NativeHttpClient&) = delete;

  HttpRequestId get(const HttpRequest& request, Callback done) override;
  void cancel(HttpRequestId id) override;
  void pump() override;
  std::size_t running() const override;

 private:
  struct Request;
  void advance(Request& r);

  std::vector<std::unique_ptr<Request>> requests_;
  HttpRequestId nextId_ = 1;
  std::vector<HttpRequestId> cancelledWhileDelivering_;
  bool delivering_ = false;
};

}  // namespace platform
