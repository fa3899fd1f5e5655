#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads/fake_ads.h"
#include "platform/device/fake_device.h"
#include "platform/engine/app.h"
#include "platform/engine/recording_audio_sink.h"
#include "platform/prefs/memory_prefs.h"

namespace headless {

struct Setup {
  std::uint32_t seed = 1;
  float step = 1.0f / 60;  // seconds per frame
  std::vector<std::pair<std::string, std::int32_t>> ints;       // profile values to start with
  std::vector<std::pair<std::string, std::string>> strings;
  engine::Screen screen{};  // 360 x 640 portrait
  bool recordAudio = true;  // keep what the sound sources did (tests); off for long runs
  bool keepLogs = true;     // keep the log lines; off for long runs
};

// One phone without a screen: an App with an in-memory profile, a fake advertising service
// and a fake device, the game's scenes registered, stepped at a fixed frame time. Presses go
// through the App as a player's would: they reach the control at the start of the next frame.
class Driver {
 public:
  explicit Driver(Setup setup = {});
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  engine::App& app() { return app_; }
  platform::MemoryPrefs& prefs() { return prefs_; }
  platform::FakeAds& ads() { return ads_; }
  platform::FakeDevice& device() { return device_; }
  engine::RecordingAudioSink& audio() { return audio_; }
  const std::vector<std::string>& logs() const { return logs_; }
  void clearLogs() { logs_.clear(); }

  float step() const { return step_; }
  void setStep(float seconds) { step_ = seconds > 0 ? seconds : step_; }
  void frame() { app_.frame(step_); }
  void frames(int count);
  // Frames for `seconds` of frame time (rounded to whole frames).
  void run(double seconds);
  // Frames until `done()` holds after a frame, for at most `maxSeconds`; whether it held.
  bool runUntil(const std::function<bool()>& done, double maxSeconds);

  // Requests the scene and steps the frame that builds it.
  void load(std::string_view scene);

  // An object by name ("Put_Button") or by a path from a named object ("Player/Info/Badge"),
  // shown or hidden; null when there is none.
  engine::GameObject* object(std::string_view path) const;
  bool shown(std::string_view path) const;
  std::string text(std::string_view path) const;
  std::string picture(std::string_view path) const;
  // A player's press of the control: false (and nothing sent) when it is not shown.
  bool press(std::string_view path);

  template <class T>
  T* component() const {
    return app_.findComponent<T>();
  }

 private:
  platform::MemoryPrefs prefs_;
  platform::FakeAds ads_;
  platform::FakeDevice device_;
  engine::RecordingAudioSink audio_;
  std::vector<std::string> logs_;
  bool keepLogs_;
  float step_;
  engine::App app_;  // last: it goes first, while what it uses still exists
};

}  // namespace headless
