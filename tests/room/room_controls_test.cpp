// The room table's own controls: the player's card from a tap on a seat, the sound button, the
// pause menu on the back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "room_rig.h"
#include "services/sound_manager.h"

namespace {

using matchtest::RoomRig;

TEST(RoomControls, ATapOnASeatOpensThatPlayersCard) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& bob = rig.phone(1);
  // Ann's seat as it stands on Bob's phone: the first number picks the phone, the second the seat
  // id.
  engine::GameObject* annSeat = &rig.seat(1, 1001)->gameObject();
  // Pressed by the id of the child found under Ann's seat, so the tap cannot land on another seat.
  bob.app().pressButton(annSeat->findChild("SeatTap")->id());
  rig.phones.frame();
  EXPECT_TRUE(bob.shown("InfoCard"));
  EXPECT_EQ(bob.text("InfoCard/Box/Name"), "Ann");
  EXPECT_EQ(bob.text("InfoCard/Box/Coins"), "500");
  EXPECT_EQ(bob.text("InfoCard/Box/Wins"), "3");
  EXPECT_EQ(bob.text("InfoCard/Box/Trophies"), "7");
  EXPECT_EQ(bob.text("InfoCard/Box/Seat"), "1001");
  ASSERT_TRUE(bob.press("Info_Close"));
  rig.phones.frame();
  EXPECT_FALSE(bob.shown("InfoCard"));
}

// The phone's music source, playing (null when there is none).
engine::AudioSource* playingMusic(headless::Driver& phone) {
  engine::AudioSource* music = services::SoundManager::Instance(phone.app())->music();
  if (music && !music->isPlaying()) music->play();
  return music;
}

TEST(RoomControls, TheSoundButtonPausesPlayingMusicAndPlaysPausedMusic) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& ann = rig.phone(0);
  engine::AudioSource* music = playingMusic(ann);
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(ann.press("SoundButton"));
  rig.phones.frame();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(ann.picture("SoundButton"), rig.gm(0).on);
  ASSERT_TRUE(ann.press("SoundButton"));
  rig.phones.frame();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(ann.picture("SoundButton"), rig.gm(0).off);
}

// With the sound switched off on the room table, no sound of the table plays on that phone:
// not the puts (its own and the others'), the turns, the captures, nor the end; the phone
// whose sound stays on hears them.
TEST(RoomControls, WithTheSoundOffNothingOfTheTablePlays) {
  headless::Setup setup = RoomRig::withProfile();
  setup.recordAudio = true;
  RoomRig rig(2, setup);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& ann = rig.phone(0);
  engine::AudioSource* music = playingMusic(ann);
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(ann.press("SoundButton"));
  rig.phones.frame();
  ASSERT_FALSE(music->isPlaying());
  const std::size_t annBefore = ann.audio().events.size();
  const std::size_t bobBefore = rig.phone(1).audio().events.size();
  rig.stackOf(0, {"QS", "2H", "7C", "8C"});
  rig.stackOf(1, {"QD", "5H"});  // a capture on the way, then Bob runs out: the end
  ASSERT_TRUE(rig.playUntil([&] { return rig.allEnded(); }, 30));
  rig.phones.run(0.5);
  auto sounds = [](headless::Driver& p, std::size_t from) {
    std::vector<std::string> out;
    const auto& events = p.audio().events;
    for (std::size_t i = from; i < events.size(); ++i)
      if (events[i].what == "oneShot" || events[i].what == "play") out.push_back(events[i].clip);
    return out;
  };
  EXPECT_EQ(sounds(ann, annBefore), std::vector<std::string>{});
  const auto bobHeard = sounds(rig.phone(1), bobBefore);
  EXPECT_GE(std::count(bobHeard.begin(), bobHeard.end(), "put"), 4) << "the other phone's sound is on";
}

TEST(RoomControls, HoldingTheBackKeyOpensThePauseMenuWhichStaysOpen) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& ann = rig.phone(0);
  ann.app().input().setKey(engine::Key::Back, true);
  rig.phones.frame();
  EXPECT_TRUE(ann.shown("PauseMenu"));
  // Letting go of the key must not close the menu, and half a second of frames gives it time to
  // show if it did. Only Resume closes it here.
  ann.app().input().setKey(engine::Key::Back, false);
  rig.phones.run(0.5);
  EXPECT_TRUE(ann.shown("PauseMenu"));
  EXPECT_EQ(ann.app().timeScale(), 1.f) << "the match goes on: it is the others' match too";
  ASSERT_TRUE(ann.press("Resume_Button"));
  rig.phones.frame();
  EXPECT_FALSE(ann.shown("PauseMenu"));
}

}  // namespace
