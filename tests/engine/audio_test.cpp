/*
 * Puts audio sources on objects of a small App and reads the outcome from the sources and from a
 * sink that records plays, one-shots and releases. Time passes only when a test steps frames, so a
 * clip's end or a key press is reached by frames and not by waiting. Where a test uses a sink, it
 * sets it before the first source is made. One test holds key input to the same frame steps.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/recording_audio_sink.h"

using engine::App;

namespace {

TEST(AudioSource, PlayPauseStopAndTheEndOfAClip) {
  App app;
  engine::RecordingAudioSink sink;
  app.setAudioSink(&sink);
  auto& src = app.create("s").addAudioSource();
  src.clip = {"turn", 0.5f};
  src.play();
  EXPECT_TRUE(src.isPlaying());
  src.pause();
  EXPECT_FALSE(src.isPlaying());
  // Ten frames of 0.1 s pass while paused, twice the clip's 0.5 s, so the source would have ended
  // here if paused time counted.
  enginetest::run(app, 1);
  src.unpause();
  EXPECT_TRUE(src.isPlaying()) << "paused time does not count";
  enginetest::run(app, 0.6);
  EXPECT_FALSE(src.isPlaying()) << "a clip that is not looped ends";
  src.loop = true;
  src.play();
  // Two seconds are four lengths of the 0.5 s clip, so only the loop keeps it playing.
  enginetest::run(app, 2);
  EXPECT_TRUE(src.isPlaying());
  src.stop();
  EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, OneShotsTakeTheSourceVolumeTimesTheirScaleAndMuteSilencesThem) {
  App app;
  engine::RecordingAudioSink sink;
  app.setAudioSink(&sink);
  auto& src = app.create("s").addAudioSource();
  src.setVolume(0.5f);
  src.playOneShot({"cheer", 1}, 0.05f);
  src.setMute(true);
  src.playOneShot({"put", 1}, 1.0f);
  // The muted shot still reaches the sink, with value 0, so two records are expected. The first
  // carries 0.5 * 0.05 = 0.025.
  const auto shots = sink.named("oneShot");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_FLOAT_EQ(shots[0].value, 0.025f);
  EXPECT_FLOAT_EQ(shots[1].value, 0.0f);
}

TEST(AudioSource, PlaysOnAwakeWhenItsObjectIsFirstShownAndStopsWhenHidden) {
  App app;
  engine::RecordingAudioSink sink;
  app.setAudioSink(&sink);
  app.scenes().add("S", 0, [](App& a) {
    auto& s = a.create("music").addAudioSource();
    s.clip = {"music", 0};
    s.loop = true;
    s.playOnAwake = true;
  });
  app.loadScene("S");
  app.frame(0.1f);
  auto* src = app.find("music")->audioSource();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(sink.named("play").size(), 1u);
  app.find("music")->setActive(false);
  EXPECT_FALSE(src->isPlaying());
  // Enabling the source does not make up for its hidden object: both must be on before play() has
  // an effect.
  src->setEnabled(true);
  src->play();
  EXPECT_FALSE(src->isPlaying()) << "a source on a hidden object plays nothing";
}

TEST(AudioSource, ADisabledSourcePlaysNothing) {
  App app;
  auto& src = app.create("s").addAudioSource();
  src.setEnabled(false);
  src.play();
  EXPECT_FALSE(src.isPlaying());
  src.setEnabled(true);
  src.play();
  EXPECT_TRUE(src.isPlaying());
  src.setEnabled(false);
  EXPECT_FALSE(src.isPlaying());
}

TEST(Input, KeysAreHeldFromTheNextFrameAndPressedForOneFrame) {
  App app;
  app.input().setKey(engine::Key::Back, true);
  EXPECT_FALSE(app.input().backKey());
  app.frame(0.1f);
  EXPECT_TRUE(app.input().backKey());
  EXPECT_TRUE(app.input().pressedThisFrame(engine::Key::Back));
  app.frame(0.1f);
  EXPECT_TRUE(app.input().backKey());
  EXPECT_FALSE(app.input().pressedThisFrame(engine::Key::Back));
  app.input().setKey(engine::Key::Back, false);
  app.frame(0.1f);
  EXPECT_FALSE(app.input().backKey());
}

TEST(AudioSource, ADestroyedObjectReleasesItsSourceOnceAndAHiddenOneKeepsIt) {
  App app;
  engine::RecordingAudioSink sink;
  app.setAudioSink(&sink);
  engine::GameObject& parent = app.create("seat");
  auto& kept = app.create("kept").addAudioSource();
  auto& child = app.create("voice", &parent).addAudioSource();
  child.clip = {"put", 1};
  child.play();
  // The id is read before the destroy, because the source goes with its object and child must not
  // be used afterwards.
  const std::uint32_t gone = child.id();
  app.create("silent");  // no source: nothing to release
  kept.setVolume(0.5f);
  app.find("kept")->setActive(false);
  app.destroy(&parent);
  enginetest::run(app, 0.1);
  EXPECT_EQ(sink.released, std::vector<std::uint32_t>{gone}) << "a child's source goes with its parent";
}

}  // namespace
