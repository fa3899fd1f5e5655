#include "app/web/web_game.h"

#include <algorithm>
#include <utility>

#include "app/web/web_scenes.h"
#include "frontend/app_pause.h"
#include "frontend/http_hookup.h"
#include "lobby/share_hookup.h"
#include "platform/net/client/default_transport.h"

namespace webapp {

namespace {

platform::PrefsLog logTo(platform::WebDevice& device) {
  return [&device](std::string_view line) { device.log(line); };
}

}  // namespace

WebGame::WebGame(platform::web::PageOptions options)
    : options_(std::move(options)),
      prefs_(platform::LocalStoragePrefs::pageProfileOption(), logTo(device_)),
      app_(options_.seed ? *options_.seed : freshSeed()),
      driver_(app_),
      keys_(app_) {
  app_.setLogSink([this](std::string_view line) { device_.log(line); });
  for (const std::string& problem : options_.problems) app_.log(problem);
  app_.provide<platform::PrefsStore>(&prefs_);
  app_.provide<platform::DeviceServices>(&device_);
  app_.provide<platform::NotificationService>(&notes_);
  frontend::connectHttpClient(app_, http_);
  ads_ = std::make_unique<services::HouseAds>(app_);
  app_.provide<platform::AdsService>(ads_.get());
  // The friends rooms: the service of the server that served the page; the invitation opens
  // this same page with the room number.
  rooms_ = std::make_unique<room::RoomSession>(app_, platform::makeDefaultTransport(), "/rooms");
  // The seat this tab plays in, kept in the tab's sessionStorage: a reload comes back to it.
  tab_ = platform::makeSessionStorageTab(platform::LocalStoragePrefs::pageProfileOption(), logTo(device_));
  seat_ = std::make_unique<room::SeatKeeper>(app_, *rooms_, *tab_);
  lobby::connectShareService(app_, share_);
  lobby_.storePageUrl = platform::web::PageOptions::pageAddress() + "?room={room}";
  lobby_.linkedRoom = options_.room;
  app_.provide<lobby::LobbySettings>(&lobby_);
  // The store page is the deployment's (the server publishes it); the page itself serves when
  // the deployment names none.
  frontEnd_.ownPageUrl = platform::web::PageOptions::pageAddress();
  app_.provide<frontend::FrontEndSettings>(&frontEnd_);
  driver_.setSpeed(options_.speed);
  registerWebScenes(app_, options_.chooser);
}

void WebGame::start(float width, float height, float density) {
  driver_.resize(width, height, density);
  app_.loadScene(firstWebScene(options_.chooser));
  // The load takes effect at the end of a frame; run that frame now so the first paint
  // already shows the scene.
  app_.frame(0);
  driver_.pack();
}

char* WebGame::textBuffer(std::size_t bytes) {
  if (bytes > kMaxTypedBytes) return nullptr;
  typed_.resize(bytes);
  return typed_.data();
}

void WebGame::type(std::uint32_t objectId, std::size_t bytes) {
  if (bytes > typed_.size()) return;
  app_.typeText(objectId, typed_.substr(0, bytes));
  driver_.typedOnPage(objectId, typed_.substr(0, bytes));
}

void WebGame::key(int code, bool down) { keys_.set(code, down); }

void WebGame::visibility(bool hidden) { frontend::onAppPause(app_, hidden); }

double WebGame::secondsUntilDue() const {
  const double due = driver_.secondsUntilDue();
  return rooms_ && rooms_->client().inRoom() ? std::min(due, kNetPollSeconds) : due;
}

void WebGame::pointer(float x, float y, bool down) {
  if (!(x == x) || !(y == y)) return;  // NaN from a broken event
  app_.input().setPointer({x, y}, down);
}

}  // namespace webapp
