/*
 * Checks which audio commands leave the buffer, in which flush and in what order. Calls on the
 * buffer are queued per source number; each flush writes bytes that the test reader decodes, and
 * most tests compare the result as short strings such as "shot2 | play1". The rule behind most
 * cases is that a play is held back for one flush, together with what its source does after it, so
 * that a stop arriving meanwhile can cancel it. The last test runs the same buffer under a real
 * App with the sound objects of two scene loads.
 */
#include "platform/web/audio_command_buffer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/app.h"
#include "services/sound_manager.h"
#include "wire_reader.h"

namespace {

using platform::web::AudioCommandBuffer;
using platform::web::ByteWriter;
using Op = AudioCommandBuffer::Op;

// Flushing changes the buffer: it also ages a held play, so each call counts as one step in time.
// The end check catches bytes the reader did not expect.
std::vector<webtest::AudioCommand> flushed(AudioCommandBuffer& buffer) {
  ByteWriter out;
  buffer.flush(out);
  webtest::Reader r(out.data(), out.size());
  auto commands = r.audio();
  EXPECT_TRUE(r.atEnd());
  return commands;
}

std::string ops(const std::vector<webtest::AudioCommand>& commands) {
  std::string s;
  for (const auto& c : commands) {
    if (!s.empty()) s += ' ';
    // Indexed by the numeric value of the op, so the names must stay in the order of Op, with
    // entry 0 as a filler.
    static const char* names[] = {"?", "play", "shot", "pause", "unpause", "stop", "volume", "mute", "pitch", "release"};
    s += names[static_cast<int>(c.op)];
    s += std::to_string(c.source);
  }
  return s;
}

const engine::AudioClip music{"music", 0};
const engine::AudioClip put{"put", 0.3f};

// What two flushes send, "first | second".
std::string twoFlushes(AudioCommandBuffer& buffer) {
  // Kept as its own statement because C++ does not fix the order in which the operands of + are
  // evaluated; two calls in one expression could swap the flushes.
  std::string first = ops(flushed(buffer));
  return first + " | " + ops(flushed(buffer));
}

TEST(AudioCommandBuffer, HoldsPlaysOneFlushAndDropsThoseStoppedMeanwhile) {
  struct Case {
    const char* what;
    std::function<void(AudioCommandBuffer&)> calls;
    const char* expected;
  };
  const Case cases[] = {
      {"a play waits one flush", [](auto& b) { b.play(1, music, true, 1, 1); }, " | play1"},
      {"and what its source does after it waits with it",
       [](auto& b) { b.play(1, music, true, 1, 1); b.setVolume(1, 0.5f); b.oneShot(2, put, 1, 1); },
       "shot2 | play1 volume1"},
      {"play then stop: only the stop", [](auto& b) { b.play(1, music, true, 1, 1); b.stop(1); }, "stop1 | "},
      {"what the source did in between goes too",
       [](auto& b) {
         // The stop removes the held play and also the volume and the one-shot queued behind it on
         // source 1, then goes out itself.
         b.play(1, music, true, 1, 1);
         b.setVolume(1, 0.5f);
         b.oneShot(1, put, 1, 1);
         b.stop(1);
       },
       "stop1 | "},
      {"another source is untouched",
       [](auto& b) { b.play(1, music, true, 1, 1); b.oneShot(2, put, 1, 1); b.stop(1); }, "shot2 stop1 | "},
      {"a stop before the play keeps both", [](auto& b) { b.stop(1); b.play(1, music, true, 1, 1); },
       "stop1 | play1"},
      {"play, stop, play: the last play stands",
       [](auto& b) { b.play(1, music, true, 1, 1); b.stop(1); b.play(1, music, true, 1, 1); },
       "stop1 | play1"},
      {"one-shots, mute and pause go at once",
       [](auto& b) { b.oneShot(3, put, 1, 1); b.setMute(3, true); b.pause(3); b.unpause(3); b.setPitch(3, 1.5f); },
       "shot3 mute3 pause3 unpause3 pitch3 | "},
      {"a release goes at once", [](auto& b) { b.oneShot(3, put, 1, 1); b.release(3); }, "shot3 release3 | "},
      {"an object gone in the frame its music began: the stop and the release",
       [](auto& b) { b.play(1, music, true, 1, 1); b.stop(1); b.release(1); }, "stop1 release1 | "},
  };
  for (const Case& c : cases) {
    // A fresh buffer for each case, since the cases reuse source numbers and a held play would
    // leak into the next one.
    AudioCommandBuffer buffer;
    c.calls(buffer);
    EXPECT_EQ(twoFlushes(buffer), c.expected) << c.what;
  }
}

TEST(AudioCommandBuffer, AHeldPlayStoppedBeforeTheNextFlushIsNeverSent) {
  AudioCommandBuffer buffer;
  buffer.play(1, music, true, 0.25f, 1);
  EXPECT_TRUE(flushed(buffer).empty());
  // Queued behind the held play, so the stop drops it too: the next flush carries only stop1.
  buffer.setMute(1, true);
  buffer.stop(1);
  EXPECT_EQ(twoFlushes(buffer), "stop1 | ");
}

TEST(AudioCommandBuffer, APlayStoppedLaterIsSentAsItCame) {
  AudioCommandBuffer buffer;
  buffer.play(1, music, true, 0.25f, 1);
  // Sends nothing of the play; it only uses up the flush the play has to wait.
  flushed(buffer);
  const auto play = flushed(buffer);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].clip, "music");
  // The decoded flag is the third argument of play and the value is the fourth.
  EXPECT_TRUE(play[0].flag);
  EXPECT_FLOAT_EQ(play[0].value, 0.25f);
  buffer.stop(1);
  // With the play already sent there is nothing left to cancel, so the stop goes out alone.
  EXPECT_EQ(twoFlushes(buffer), "stop1 | ");
}

TEST(AudioCommandBuffer, CarriesOneShotVolumeAndPitch) {
  AudioCommandBuffer buffer;
  buffer.oneShot(7, put, 0.05f, 1.25f);
  buffer.setMute(7, true);
  const auto c = flushed(buffer);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].op, Op::OneShot);
  EXPECT_EQ(c[0].clip, "put");
  EXPECT_FLOAT_EQ(c[0].value, 0.05f);
  EXPECT_FLOAT_EQ(c[0].pitch, 1.25f);
  EXPECT_TRUE(c[1].flag);
}

// Every scene brings its own sound object; the copy that arrives while one survives removes
// itself in its first frame. The browser must hear the music start once, never a blip.
TEST(AudioCommandBuffer, ASecondSceneSoundObjectIsNeverHeard) {
  engine::App app;
  AudioCommandBuffer buffer;
  app.setAudioSink(&buffer);
  app.scenes().add("Table", 0, [](engine::App& a) { services::buildSoundObjects(a); });
  app.loadScene("Table");
  std::vector<webtest::AudioCommand> first;
  // The held play makes the first flush that could carry it come out empty, so a few frames are
  // allowed until something arrives.
  for (int i = 0; i < 3 && first.empty(); ++i) {
    app.frame(1 / 60.0f);
    first = flushed(buffer);
  }
  // The music starts (and the table turns it down).
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].op, Op::Play) << ops(first);
  EXPECT_EQ(first[0].clip, "music");

  app.loadScene("Table");
  // Three frames outlast the one-flush hold, so a play of the second sound object that was not
  // cancelled would surface here. Other commands for its own source are allowed.
  for (int i = 0; i < 3; ++i) {
    app.frame(1 / 60.0f);
    for (const auto& c : flushed(buffer)) {
      EXPECT_NE(c.op, Op::Play) << "frame " << i;
      EXPECT_NE(c.source, first[0].source) << "the surviving music is left alone";
    }
  }
}

}  // namespace
