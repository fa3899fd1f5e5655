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

void StorePage::start() {
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  auto* http = app().service<platform::HttpClient>();
  if (!http || settings.storeAddressUrl.empty()) return;
  platform::HttpRequest request;
  request.url = settings.storeAddressUrl;
  request.maxBodyBytes = MaxAddressBytes + 2;
  request.timeoutSeconds = FetchTimeout;
  request_ = http->get(request, [this](const platform::HttpResponse& r) {
    request_ = 0;
    if (!r.ok() || r.status != 200) return;  // none named (404) or not reached: the fallbacks serve
    std::string url = r.body;
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    if (acceptable(url)) published_ = std::move(url);
    else diagnostic(app(), "store page: the published address is not a web address");
  });
}

void StorePage::onDestroy() {
  if (request_ == 0) return;
  if (auto* http = app().service<platform::HttpClient>()) http->cancel(request_);
  request_ = 0;
}

std::string StorePage::address(const std::string& platformKind) const {
  if (!published_.empty()) return published_;
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  const std::string& store = platformKind == "android" ? settings.androidStoreUrl : settings.iosStoreUrl;
  if (!store.empty()) return store;
  return settings.ownPageUrl;
}

}  // namespace frontend
