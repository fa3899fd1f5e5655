/*
 * Asks for the store address once and serves callers from the result. The request's callback keeps
 * an acceptable answer in published_, then answered() gives each waiting caller its address(). A
 * failed or rejected answer releases the waiters too, with the fallback addresses.
 */
#include "frontend/store_page.h"

#include "frontend/app_services.h"
#include "frontend/front_end_settings.h"

namespace frontend {

bool StorePage::acceptable(const std::string& url) {
  if (url.empty() || url.size() > MaxAddressBytes) return false;
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c > '~') return false;
  return true;
}

void StorePage::start() { ask(); }

void StorePage::ask() {
  if (asked_) return;
  asked_ = true;
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  auto* http = app().service<platform::HttpClient>();
  if (!http || settings.storeAddressUrl.empty()) return;
  platform::HttpRequest request;
  request.url = settings.storeAddressUrl;
  // The two extra bytes leave room for a closing CR LF, which is stripped before the length is
  // checked.
  request.maxBodyBytes = MaxAddressBytes + 2;
  request.timeoutSeconds = FetchTimeout;
  request_ = http->get(request, [this](const platform::HttpResponse& r) {
    // Cleared before answered() runs, so a whenKnown() call made from a waiting callback is
    // answered at once instead of being queued.
    request_ = 0;
    std::string url = r.body;
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    // None named (an empty answer) or not reached: the fallbacks serve.
    if (r.ok() && r.status == 200 && !url.empty()) {
      if (acceptable(url)) published_ = std::move(url);
      else diagnostic(app(), "store page: the published address is not a web address");
    }
    answered();
  });
}

void StorePage::whenKnown(const std::string& platformKind, std::function<void(const std::string&)> then) {
  ask();  // a press can come in the frame before the scene's start steps
  if (request_ == 0) return then(address(platformKind));
  waiting_.emplace_back(platformKind, std::move(then));
}

void StorePage::answered() {
  // Moved out first, so a change to waiting_ during a callback cannot disturb this loop.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& [kind, then] : waiting) then(address(kind));
}

void StorePage::onDestroy() {
  // Callers still waiting are dropped without being called.
  waiting_.clear();
  if (request_ == 0) return;
  if (auto* http = app().service<platform::HttpClient>()) http->cancel(request_);
  request_ = 0;
}

std::string StorePage::address(const std::string& platformKind) const {
  if (!published_.empty()) return published_;
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  // Every kind other than "android" gets the iOS address.
  const std::string& store = platformKind == "android" ? settings.androidStoreUrl : settings.iosStoreUrl;
  if (!store.empty()) return store;
  return settings.ownPageUrl;
}

}  // namespace frontend
