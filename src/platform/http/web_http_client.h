#pragma once
#include <string_view>
#include <vector>

#include "platform/http/http_client.h"

namespace platform {

// The browser's fetch. An address may be relative ("version.txt"): it is taken from the page
// that served the game. The answer is read as a stream and stopped at the body limit; an
// AbortController ends it at the time-out. pump() collects what has finished.
class WebHttpClient final : public HttpClient {
 public:
  WebHttpClient() = default;
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  HttpRequestId get(const HttpRequest& request, Callback done) override;
  void cancel(HttpRequestId id) override;
  void pump() override;
  std::size_t running() const override { return pending_.size(); }

  // Relative (no scheme) or absolute http(s), printable ASCII without blanks, bounded.
  static bool isFetchableUrl(std::string_view url);

 private:
  struct Pending {
    HttpRequestId id;
    Callback done;
    bool refused = false;  // a bad address: never handed to fetch
  };
  std::vector<Pending> pending_;
  std::vector<HttpRequestId> cancelledWhileDelivering_;
  bool delivering_ = false;
  HttpRequestId nextId_ = 1;
};

}  // namespace platform
