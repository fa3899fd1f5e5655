#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A sound by name ("put") with its length, which tells when a non-looping play ends.
struct AudioClip {
  std::string name;
  float seconds = 0;
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// Where audio sources send what they do: the browser's audio, or a recorder in tests.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void play(std::uint32_t source, const AudioClip& clip, bool loop, float volume,
                    float pitch) = 0;
  virtual void oneShot(std::uint32_t source, const AudioClip& clip, float volume, float pitch) = 0;
  virtual void pause(std::uint32_t source) = 0;
  virtual void unpause(std::uint32_t source) = 0;
  virtual void stop(std::uint32_t source) = 0;
  virtual void setVolume(std::uint32_t source, float volume) = 0;
  virtual void setMute(std::uint32_t source, bool mute) = 0;
  virtual void setPitch(std::uint32_t source, float pitch) = 0;
  // The source's object is gone: nothing more comes for it, so the sink may forget it.
  virtual void release(std::uint32_t source) { (void)source; }
};

class NullAudioSink final : public AudioSink {
 public:
  void play(std::uint32_t, const AudioClip&, bool, float, float) override {}
  void oneShot(std::uint32_t, const AudioClip&, float, float) override {}
  void pause(std::uint32_t) override {}
  void unpause(std::uint32_t) override {}
  void stop(std::uint32_t) override {}
  void setVolume(std::uint32_t, float) override {}
  void setMute(std::uint32_t, bool) override {}
  void setPitch(std::uint32_t, float) override {}
};

// A player of clips on one screen object. Playing means started and neither paused, stopped
// nor run to the end of a non-looping clip. One-shots play over the main clip at the source's
// volume times their scale; a muted source plays everything silently; a disabled source or
// one on a hidden object plays nothing.
class AudioSource {
 public:
  AudioSource(AudioSink* sink, std::uint32_t id) : sink_(sink), id_(id) {}

  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void playOneShot(const AudioClip& c, float volumeScale = 1.0f);
  void pause();
  void unpause();
  void stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }

  float volume() const { return volume_; }
  void setVolume(float v);
  bool mute() const { return mute_; }
  void setMute(bool m);
  float pitch() const { return pitch_; }
  void setPitch(float p);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);

  std::uint32_t id() const { return id_; }

  // Engine hooks: the object shown or hidden, and the clock moving on (unscaled seconds).
  void onObjectShown();
  void onObjectHidden();
  void advance(float dt);
  // Unscaled seconds until a clip that is not looped ends by itself; infinity otherwise.
  float secondsUntilEnd() const;
  // The object is being destroyed: its sink forgets the source.
  void onObjectDestroyed() { sink_->release(id_); }

 private:
  bool canPlay() const { return enabled_ && objectShown_; }
  AudioSink* sink_;
  std::uint32_t id_;
  float volume_ = 1;
  float pitch_ = 1;
  bool mute_ = false;
  bool enabled_ = true;
  bool objectShown_ = false;
  bool awoken_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float played_ = 0;
};

}  // namespace engine
