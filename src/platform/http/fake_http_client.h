#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace platform {

// An HTTP client for tests: nothing leaves the process. The test answers each request (or
// sets a standing answer for an address); answers reach their callbacks at the next pump(),
// held to the request's body limit like a real client.
class FakeHttpClient final : public HttpClient {
 public:
  struct Sent {
    HttpRequestId id;
    HttpRequest request;
  };

  HttpRequestId get(const HttpRequest& request, Callback done) override;
  void cancel(HttpRequestId id) override;
  void pump() override;
  std::size_t running() const override { return pending_.size(); }

  // Every request made, in order (cancelled and answered ones too).
  const std::vector<Sent>& sent() const { return sent_; }
  bool isPending(HttpRequestId id) const;
  // The newest request still waiting for an answer, if any.
  std::optional<HttpRequestId> lastPending() const;
  // Answers a waiting request; the callback runs at the next pump(). Unknown ids are ignored.
  void respond(HttpRequestId id, HttpResponse response);
  // Every later GET of exactly `url` is answered with `response` (at the pump after it).
  void setRoute(std::string url, HttpResponse response);
  void clearRoutes() { routes_.clear(); }

 private:
  struct Pending {
    HttpRequestId id;
    std::size_t bodyLimit;
    Callback done;
    std::optional<HttpResponse> answer;
  };
  std::vector<Pending> pending_;
  std::vector<Sent> sent_;
  std::map<std::string, HttpResponse> routes_;
  std::vector<HttpRequestId> cancelledWhileDelivering_;
  bool delivering_ = false;
  HttpRequestId nextId_ = 1;
};

}  // namespace platform
