#include "services/sound_manager.h"

namespace services {

namespace {
constexpr float kOutsideMenuMusicVolume = 0.05f;
constexpr int kMainMenuBuildIndex = 2;
}  // namespace

void SoundManager::start() {
  // The search counts this component too, so 2 means another one is already there.
  if (app().findComponents<SoundManager>().size() >= 2) {
    // The copy that came with a newly loaded scene; the surviving one keeps playing.
    gameObject().destroy();
    return;
  }
  app().keepAcrossScenes(&gameObject());
  app().keepAcrossScenes(app().find("SoundManager2"));
}

void SoundManager::update() {
  // Destruction is deferred, so update can still run on a copy that start has rejected; publishing
  // it would leave the shared instance pointing at a dying object.
  if (gameObject().destroyPending()) return;  // a newcomer removing itself is never the instance
  app().publish<SoundManager>(this);
  const engine::ActiveScene& scene = app().activeScene();
  const bool inMenu = scene.name == "MainMenu" || scene.buildIndex == kMainMenuBuildIndex;
  // Set again every frame outside the menu, so a volume set elsewhere does not last there. In the
  // menu the volume is left alone.
  if (!inMenu && music()) music()->setVolume(kOutsideMenuMusicVolume);
}

bool SoundManager::musicPlaying() const { return music() && music()->isPlaying(); }

void SoundManager::effect(const engine::AudioClip& clip, float scale) {
  if (!musicPlaying() || !SecondOne) return;
  SecondOne->playOneShot(clip, scale);
}

void SoundManager::TapButton() { app().log("Button"); }

void SoundManager::TapButtond() {
  app().log("Button");
  effect(Tap, 1.0f);
}

void SoundManager::TapButtons() { effect(ExitSound, 1.0f); }
void SoundManager::TapMyPut() { effect(PutButton, 1.0f); }
// Despite its name, the argument is the volume scale of the clip, not a duration.
void SoundManager::Yourturn(float time) { effect(turnSound, time); }
void SoundManager::TimesUpSoundFunction() { effect(TimesUpSound, 1.0f); }
void SoundManager::PlayCheerSound() { effect(CheerSound, 0.05f); }

// Plays on the music source itself, so unlike the effects it does not need SecondOne.
void SoundManager::ShuffleSound() {
  if (musicPlaying()) music()->playOneShot(Shuffle, 0.5f);
}

void SoundManager::PlayGameOverSound() {
  if (musicPlaying()) music()->playOneShot(GameOverSound, 1.0f);
}

void SoundManager::PlayGameOverSound2() { effect(GameOverSound, 1.0f); }

SoundManager& buildSoundObjects(engine::App& app) {
  // A scene loaded after the first brings a copy that removes itself at its start; it must not
  // start the music meanwhile (a second music under the first, or music the player switched off).
  const bool survivorLives = app.findComponent<SoundManager>() != nullptr;
  engine::GameObject& root = app.create("SoundManager");
  engine::AudioSource& musicSource = root.addAudioSource();
  musicSource.clip = {"music", 0};
  musicSource.loop = true;
  musicSource.playOnAwake = !survivorLives;
  // The effects source rides under the music object, so the pair survives (or goes) together.
  engine::GameObject& effects = app.create("SoundManager2", &root);
  engine::AudioSource& effectsSource = effects.addAudioSource();

  SoundManager& sm = root.addComponent<SoundManager>();
  sm.SecondOne = &effectsSource;
  sm.Tap = {"tap", 0};
  sm.ExitSound = {"exit", 0};
  sm.PutButton = {"put", 0};
  sm.turnSound = {"turn", 0};
  sm.TimesUpSound = {"timesup", 0};
  sm.CheerSound = {"cheer", 0};
  sm.GameOverSound = {"gameover", 0};
  sm.Shuffle = {"shuffle", 0};
  return sm;
}

}  // namespace services
