/*
 * Steps the game by hand over in-memory and fake services. The constructor fills the profile,
 * hands the services to the App and registers the scenes; load() must then bring one in before
 * lookups can find its objects. The frame methods move time on, and the lookups read the result by
 * path.
 */
#include "headless/driver.h"

#include <cmath>

#include "kit/objects.h"
#include "scenes/main_menu_placeholder.h"
#include "scenes/room_table_scene.h"
#include "scenes/table_scene.h"

namespace headless {

// A step of zero or less becomes 1/60, because run() and runUntil() divide by it.
Driver::Driver(Setup setup) : keepLogs_(setup.keepLogs), step_(setup.step > 0 ? setup.step : 1.0f / 60), app_(setup.seed) {
  for (const auto& [key, value] : setup.ints) prefs_.setInt(key, value);
  for (const auto& [key, value] : setup.strings) prefs_.setString(key, value);
  app_.screen() = setup.screen;
  app_.provide<platform::PrefsStore>(&prefs_);
  app_.provide<platform::AdsService>(&ads_);
  app_.provide<platform::DeviceServices>(&device_);
  if (setup.recordAudio) app_.setAudioSink(&audio_);
  // The sink is installed either way and drops the lines when logs are not kept.
  app_.setLogSink([this](std::string_view line) {
    if (keepLogs_) logs_.emplace_back(line);
  });
  scenes::registerTableScenes(app_);
  scenes::registerMainMenuPlaceholder(app_);
  scenes::registerRoomScene(app_);
}

void Driver::frames(int count) {
  for (int k = 0; k < count; ++k) frame();
}

// Rounds to the nearest frame: at 1/60, 0.5 seconds is 30 frames and 0.005 seconds is none.
void Driver::run(double seconds) { frames(static_cast<int>(std::lround(seconds / step_))); }

bool Driver::runUntil(const std::function<bool()>& done, double maxSeconds) {
  const auto limit = static_cast<long>(std::lround(maxSeconds / step_));
  for (long k = 0; k < limit; ++k) {
    // The frame comes before the test, so a condition that already holds still costs one frame,
    // and a limit that rounds to zero frames returns false without asking.
    frame();
    if (done()) return true;
  }
  return false;
}

void Driver::load(std::string_view scene) {
  app_.loadScene(scene);
  frame();
}

// "Player/Info/Badge" finds "Player" in the scene and asks it for "Info/Badge"; a name without a
// slash is looked up whole.
engine::GameObject* Driver::object(std::string_view path) const {
  const std::size_t slash = path.find('/');
  engine::GameObject* o = kit::findInScene(app_, path.substr(0, slash));
  if (!o || slash == std::string_view::npos) return o;
  return o->findChild(path.substr(slash + 1));
}

bool Driver::shown(std::string_view path) const {
  const engine::GameObject* o = object(path);
  return o && o->activeInHierarchy();
}

// A missing object and one without text both give an empty string.
std::string Driver::text(std::string_view path) const {
  const engine::GameObject* o = object(path);
  return o && o->text() ? o->text()->text : std::string();
}

std::string Driver::picture(std::string_view path) const {
  const engine::GameObject* o = object(path);
  return o && o->image() ? o->image()->picture : std::string();
}

bool Driver::press(std::string_view path) {
  // A shown control of that name first, as a player sees only those.
  engine::GameObject* o = path.find('/') == std::string_view::npos ? app_.find(path) : nullptr;
  if (!o) o = object(path);
  if (!o || !o->activeInHierarchy() || !o->button()) return false;
  app_.pressButton(o->id());
  return true;
}

}  // namespace headless
