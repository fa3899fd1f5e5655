#pragma once
#include "platform/engine/app.h"

namespace services {

// The game's music and sound effects for the whole life of the app. The music plays on the
// audio source of this component's own object, which is also the master switch: an effect
// plays only while the music source is playing (muting it silences the music alone).
class SoundManager : public engine::Component {
 public:
  engine::AudioSource* SecondOne = nullptr;  // the effects source, on "SoundManager2"
  engine::AudioClip Tap;
  engine::AudioClip ExitSound;
  engine::AudioClip PutButton;
  engine::AudioClip turnSound;
  engine::AudioClip TimesUpSound;
  engine::AudioClip CheerSound;
  engine::AudioClip GameOverSound;
  engine::AudioClip Shuffle;

  static SoundManager* Instance(engine::App& app) { return app.instance<SoundManager>(); }

  void start() override;
  void update() override;

  void TapButton();
  void TapButtond();
  void TapButtons();
  void TapMyPut();
  void Yourturn(float time);
  void TimesUpSoundFunction();
  void PlayCheerSound();
  void ShuffleSound();
  void PlayGameOverSound();
  void PlayGameOverSound2();

  engine::AudioSource* music() const { return gameObject().audioSource(); }

 private:
  bool musicPlaying() const;
  void effect(const engine::AudioClip& clip, float scale);
};

// Builds the "SoundManager" object (music source, component) with its effects source
// "SoundManager2" into the scene being built. Every scene that plays sound calls it; the
// first one survives scene loads and later copies remove themselves.
SoundManager& buildSoundObjects(engine::App& app);

}  // namespace services
