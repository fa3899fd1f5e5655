/*
 * Runs two independent sequences: the version fetch begun by start(), and the timed move begun by
 * the first update(). The request's callback only stores the answer and raises answered_; LoadText
 * waits on that flag, then compares versions and may load the update scene. A failed fetch leaves
 * an empty body, which never counts as a new version.
 */
#include "frontend/load_main_menu.h"

#include "frontend/app_services.h"
#include "frontend/front_end_settings.h"
#include "kit/app_services.h"

namespace frontend {

void LoadMainMenu::start() {
  URL = FrontEndSettings::of(app()).versionFileUrl;
  startSequence(LoadText(URL));
}

void LoadMainMenu::update() {
  // The move is due 0.2 s after the first frame; later frames would only schedule it again.
  if (moveScheduled_) return;
  moveScheduled_ = true;
  startSequence(Load(kit::profileOf(app()).get(profile::PlayerName).empty() ? 1 : 2));
}

// The request's callback captures this component, so a request still pending is cancelled before
// the component goes away.
void LoadMainMenu::onDestroy() {
  if (request_ == 0) return;
  if (auto* http = app().service<platform::HttpClient>()) http->cancel(request_);
  request_ = 0;
}

bool LoadMainMenu::differs(const std::string& appVersion, const std::string& body, std::string* latest) {
  if (body.empty()) return false;
  // The empty check above keeps size() - 1 from wrapping. A body of "1.4" plus a newline gives
  // "1.4", so the file must end in one extra character.
  std::string published = body.substr(0, body.size() - 1);
  const bool different = appVersion != published;
  if (latest) *latest = std::move(published);
  return different;
}

engine::Sequence LoadMainMenu::LoadText(std::string Url) {
  auto* http = app().service<platform::HttpClient>();
  if (!http) co_return;
  platform::HttpRequest request;
  request.url = Url;
  request.maxBodyBytes = MaxVersionFileBytes;
  request.timeoutSeconds = FetchTimeout;
  request_ = http->get(request, [this](const platform::HttpResponse& r) {
    request_ = 0;
    answered_ = true;
    // An error page, a cut answer or a time-out is a failed fetch, not a published version.
    body_ = r.ok() ? r.body : std::string();
    if (!r.ok()) diagnostic(app(), "version check: " + std::string(platform::resultName(r.result)) + ": " + r.error);
  });
  co_await engine::waitUntil([this] { return answered_; });
  platform::DeviceServices* device = deviceOf(app());
  if (!device) co_return;
  if (differs(device->appVersion(), body_, &LatestVersion)) app().loadScene("UpdateScene");
}

engine::Sequence LoadMainMenu::Load(int index) {
  co_await engine::wait(MoveDelay);
  app().loadScene(index);
}

}  // namespace frontend
