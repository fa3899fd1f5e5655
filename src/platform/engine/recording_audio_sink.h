#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/audio.h"

namespace engine {

// An audio sink that writes down what it is asked to do, for tests and headless runs.
class RecordingAudioSink final : public AudioSink {
 public:
  struct Event {
    std::string what;  // "play", "oneShot", "pause", "unpause", "stop", "volume", "mute", "pitch"
    std::uint32_t source = 0;
    std::string clip;
    float value = 0;   // volume, pitch, or mute as 0/1
  };
  std::vector<Event> events;
  std::vector<std::uint32_t> released;  // apart from events, which tests compare whole

  void play(std::uint32_t s, const AudioClip& c, bool, float volume, float) override {
    events.push_back({"play", s, c.name, volume});
  }
  void oneShot(std::uint32_t s, const AudioClip& c, float volume, float) override {
    events.push_back({"oneShot", s, c.name, volume});
  }
  void pause(std::uint32_t s) override { events.push_back({"pause", s, {}, 0}); }
  void unpause(std::uint32_t s) override { events.push_back({"unpause", s, {}, 0}); }
  void stop(std::uint32_t s) override { events.push_back({"stop", s, {}, 0}); }
  void setVolume(std::uint32_t s, float v) override { events.push_back({"volume", s, {}, v}); }
  void setMute(std::uint32_t s, bool m) override { events.push_back({"mute", s, {}, m ? 1.0f : 0.0f}); }
  void setPitch(std::uint32_t s, float p) override { events.push_back({"pitch", s, {}, p}); }
  void release(std::uint32_t s) override { released.push_back(s); }

  std::vector<Event> named(const std::string& what) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.what == what) out.push_back(e);
    return out;
  }
};

}  // namespace engine
