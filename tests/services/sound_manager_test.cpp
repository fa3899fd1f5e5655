/*
 * Checks that one SoundManager survives scene changes and that its effects reach the right audio
 * source at the right volume. Scenes registered in the fixture build their own sound objects, load
 * steps the App until a surplus copy has removed itself, and the recording sink then shows what
 * was played. Events and log lines pile up from the fixture's construction on, so a test either
 * clears the events or compares against a count taken earlier.
 */
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/recording_audio_sink.h"

using engine::App;
using services::SoundManager;

namespace {

// An App with a menu scene (position 2) and a table scene, both bringing their own sound
// objects, as every scene of the game does.
struct SoundFixture : ::testing::Test {
  App app;
  engine::RecordingAudioSink sink;
  std::vector<std::string> logs;

  SoundFixture() {
    app.setAudioSink(&sink);
    app.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
    app.scenes().add("MainMenu", 2, [](App& a) { services::buildSoundObjects(a); });
    app.scenes().add("1AI", -1, [](App& a) { services::buildSoundObjects(a); });
  }
  void load(const char* scene) {
    app.loadScene(scene);
    app.frame(1 / 60.0f);  // build
    app.frame(1 / 60.0f);  // starts: a copy removes itself
    app.frame(1 / 60.0f);
  }
  // Looks the instance up afresh on each call, so it follows whichever manager is current. Load a
  // scene first, because the result is dereferenced straight away.
  SoundManager& sm() { return *SoundManager::Instance(app); }
  std::vector<engine::RecordingAudioSink::Event> shots() { return sink.named("oneShot"); }
};

TEST_F(SoundFixture, ASceneBringingItsOwnSoundObjectLeavesOneThatKeepsPlaying) {
  load("MainMenu");
  SoundManager* first = &sm();
  // Taken before the second load, so the later comparison counts only the plays that load caused.
  const std::size_t playsBefore = sink.named("play").size();
  load("1AI");
  EXPECT_EQ(app.findComponents<SoundManager>().size(), 1u);
  EXPECT_EQ(&sm(), first);
  EXPECT_TRUE(first->music()->isPlaying());
  // The newcomer's own music source may have started with its scene; the survivor never
  // restarted.
  for (const auto& e : sink.named("stop")) EXPECT_NE(e.source, first->music()->id());
  EXPECT_LE(sink.named("play").size(), playsBefore + 1);
  EXPECT_NE(app.find("SoundManager2"), nullptr);
}

TEST_F(SoundFixture, TheInstanceStaysTheSurvivorInTheFrameANewcomerRemovesItself) {
  load("MainMenu");
  SoundManager* survivor = &sm();
  // Steps by hand instead of using load, which would run one frame too many to look at the
  // instance in the frame where the copy goes.
  app.loadScene("1AI");
  app.frame(1 / 60.0f);  // the new scene is built
  app.frame(1 / 60.0f);  // its copy starts, steps and goes
  EXPECT_EQ(SoundManager::Instance(app), survivor);
}

TEST_F(SoundFixture, EffectsAreSilentWhileTheMusicIsPaused) {
  load("MainMenu");
  sm().music()->pause();
  sm().TapButtond();
  sm().TapMyPut();
  sm().PlayCheerSound();
  sm().ShuffleSound();
  sm().PlayGameOverSound();
  EXPECT_TRUE(shots().empty());
  // The log is compared as a whole, so this also requires that loading the menu and the four other
  // effects wrote nothing.
  EXPECT_EQ(logs, std::vector<std::string>{"Button"}) << "the tap writes to the log first";
  // The same tap now gives one shot, which shows that the pause alone kept it silent.
  sm().music()->unpause();
  sm().TapButtond();
  EXPECT_EQ(shots().size(), 1u);
}

TEST_F(SoundFixture, EachEffectPlaysItsClipOnItsSourceAtItsVolume) {
  load("MainMenu");
  const std::uint32_t music = sm().music()->id(), effects = sm().SecondOne->id();
  struct Case {
    std::function<void(SoundManager&)> call;
    const char* clip;
    std::uint32_t source;
    float volume;
  };
  // Cheer and shuffle have volumes of their own, 0.05 and 0.5; the rest play at 1. The game-over
  // clip appears twice because its two methods use different sources.
  const Case cases[] = {
      {[](SoundManager& s) { s.TapButtond(); }, "tap", effects, 1.0f},
      {[](SoundManager& s) { s.TapButtons(); }, "exit", effects, 1.0f},
      {[](SoundManager& s) { s.TapMyPut(); }, "put", effects, 1.0f},
      {[](SoundManager& s) { s.Yourturn(1); }, "turn", effects, 1.0f},
      {[](SoundManager& s) { s.TimesUpSoundFunction(); }, "timesup", effects, 1.0f},
      {[](SoundManager& s) { s.PlayCheerSound(); }, "cheer", effects, 0.05f},
      {[](SoundManager& s) { s.ShuffleSound(); }, "shuffle", music, 0.5f},
      {[](SoundManager& s) { s.PlayGameOverSound(); }, "gameover", music, 1.0f},
      {[](SoundManager& s) { s.PlayGameOverSound2(); }, "gameover", effects, 1.0f},
  };
  for (const Case& c : cases) {
    // Drops the earlier events, so the single shot expected below belongs to this case.
    sink.events.clear();
    c.call(sm());
    const auto s = shots();
    // Must stop the test on failure, since the next lines read s[0].
    ASSERT_EQ(s.size(), 1u) << c.clip;
    EXPECT_EQ(s[0].clip, c.clip);
    EXPECT_EQ(s[0].source, c.source) << c.clip;
    EXPECT_FLOAT_EQ(s[0].value, c.volume) << c.clip;  // the menu leaves the volume at 1
  }
  sink.events.clear();
  sm().TapButton();
  EXPECT_TRUE(shots().empty()) << "the menu's volume buttons make no sound";
}

TEST_F(SoundFixture, MutedMusicSilencesOnlyWhatPlaysOnTheMusicSource) {
  load("1AI");
  sm().music()->setMute(true);
  sink.events.clear();
  sm().TapMyPut();
  sm().Yourturn(1);
  sm().PlayCheerSound();
  sm().ShuffleSound();
  sm().PlayGameOverSound();
  // Muting differs from pausing: all five shots are still recorded, but those on the music source
  // carry volume 0. The loops rely on the call order above, with three effects-source calls first
  // and two music-source calls after them.
  const auto s = shots();
  ASSERT_EQ(s.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_GT(s[i].value, 0.0f) << s[i].clip;
  for (int i = 3; i < 5; ++i) EXPECT_FLOAT_EQ(s[i].value, 0.0f) << s[i].clip;
}

TEST_F(SoundFixture, MusicIsQuietOutsideTheMenuAndTheMenuKeepsItsSetting) {
  load("MainMenu");
  sm().music()->setVolume(0.6f);
  // Gives per-frame code a chance to overwrite the 0.6, which must not happen in the menu.
  app.frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(sm().music()->volume(), 0.6f);
  load("1AI");
  EXPECT_FLOAT_EQ(sm().music()->volume(), 0.05f);
}

}  // namespace
