/*
 * Queues requests in memory and hands out canned answers. get() records the request and attaches a
 * standing answer if its URL has one; otherwise respond() supplies it. pump() then delivers the
 * answered requests in the order they were made.
 */
#include "platform/http/fake_http_client.h"

#include <algorithm>
#include <utility>

namespace platform {

HttpRequestId FakeHttpClient::get(const HttpRequest& request, Callback done) {
  const HttpRequestId id = nextId_++;
  // After 4294967295 the counter wraps to 0, which must not be handed out as an id.
  if (nextId_ == 0) nextId_ = 1;
  sent_.push_back({id, request});
  Pending p{id, request.bodyLimit(), std::move(done), std::nullopt};
  if (auto route = routes_.find(request.url); route != routes_.end()) p.answer = route->second;
  pending_.push_back(std::move(p));
  return id;
}

void FakeHttpClient::cancel(HttpRequestId id) {
  // pump() has already moved its batch out of pending_, so the erase below would miss a request
  // cancelled by an earlier callback of that batch.
  if (delivering_) cancelledWhileDelivering_.push_back(id);
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

bool FakeHttpClient::isPending(HttpRequestId id) const {
  for (const Pending& p : pending_)
    if (p.id == id) return true;
  return false;
}

std::optional<HttpRequestId> FakeHttpClient::lastPending() const {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (!it->answer) return it->id;
  return std::nullopt;
}

void FakeHttpClient::respond(HttpRequestId id, HttpResponse response) {
  for (Pending& p : pending_)
    if (p.id == id) p.answer = std::move(response);
}

void FakeHttpClient::setRoute(std::string url, HttpResponse response) {
  routes_[std::move(url)] = std::move(response);
}

void FakeHttpClient::pump() {
  // Taken out before any callback runs: a callback may call get(), which can reallocate pending_,
  // and its new request then waits for the next pump().
  std::vector<Pending> ready;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->answer) {
      ready.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  delivering_ = true;
  cancelledWhileDelivering_.clear();
  for (Pending& p : ready) {
    if (std::find(cancelledWhileDelivering_.begin(), cancelledWhileDelivering_.end(), p.id) !=
        cancelledWhileDelivering_.end())
      continue;
    if (p.answer->ok() && p.answer->body.size() > p.bodyLimit)
      p.answer = HttpResponse::failure(HttpResult::TooLarge, "the answer is longer than the limit", p.answer->status);
    if (p.done) p.done(*p.answer);
  }
  delivering_ = false;
}

}  // namespace platform
