#include "app/web/web_game.h"

#include <utility>

#include "app/web/web_scenes.h"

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
  driver_.setSpeed(options_.speed);
  registerWebScenes(app_);
}

void WebGame::start(float width, float height, float density) {
  driver_.resize(width, height, density);
  app_.loadScene("Chooser");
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
}

void WebGame::key(int code, bool down) { keys_.set(code, down); }

void WebGame::pointer(float x, float y, bool down) {
  if (!(x == x) || !(y == y)) return;  // NaN from a broken event
  app_.input().setPointer({x, y}, down);
}

}  // namespace webapp
