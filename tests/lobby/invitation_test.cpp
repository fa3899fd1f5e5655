// The invitation: its text, the share sheet and the clipboard, presses during a share, and
// the page opened from an invitation link.
#include <gtest/gtest.h>

#include "lobby/invitation.h"
#include "lobby_phones.h"

namespace {

using lobby::Invitation;
using lobbytest::LobbyPhone;
using lobbytest::LoopbackPhones;
using platform::ShareOutcome;

// Pins the message down to the blank at the end of its first line and the run of empty lines in
// the middle, so a change of spacing alone fails here.
TEST(Invitation, TheTextByteForByte) {
  const std::string link = Invitation::link("https://pilorin.example/play/?room={room}", "48213");
  EXPECT_EQ(link, "https://pilorin.example/play/?room=48213");
  EXPECT_EQ(Invitation::text("48213", link),
            "Come And Play With Me. RoomId is: 48213 \n"
            "Start>>PlayWithFriends>>Join\n"
            "\n\n\n"
            " You can also download the game from the link below:\n"
            "https://pilorin.example/play/?room=48213");
  // A template without {room} comes back unchanged, so a plain page address carries no number.
  EXPECT_EQ(Invitation::link("https://store.example/app", "11111"), "https://store.example/app");
}

// Between one and five digits pass. Six digits, an empty text, a letter, a blank in front or a
// sign are refused. Five is also the character limit of the room number field in the last test
// here.
TEST(Invitation, OnlyShortDigitStringsAreRoomNumbersFromALink) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : {Case{"48213", true}, Case{"7", true}, Case{"", false}, Case{"123456", false},
                        Case{"12a45", false}, Case{" 1234", false}, Case{"-1234", false}})
    EXPECT_EQ(Invitation::isRoomNumber(c.text), c.ok) << "'" << c.text << "'";
}

// Ann already hosts a waiting room when a test body starts. net stands before ann because members
// are initialised in order and ann refers to a phone that net owns.
struct SharingRoom : ::testing::Test {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  std::string number;
  void SetUp() override { number = net.createRoom(ann); }
};

TEST_F(SharingRoom, TheShareSheetGetsTitleSubjectTextAndLink) {
  ASSERT_TRUE(ann.press("InviteButton"));
  // A press is delivered in the next frame, so the request exists only after this step.
  net.frames(1);
  ASSERT_EQ(ann.share.requests().size(), 1u);
  const platform::ShareRequest& r = ann.share.requests()[0];
  EXPECT_EQ(r.title, "Pilorin: Family Card Game");
  EXPECT_EQ(r.subject, "Let's Play Together");
  EXPECT_EQ(r.url, "https://pilorin.example/play/?room=" + number);
  EXPECT_EQ(r.text, Invitation::text(number, r.url));
  EXPECT_FALSE(ann.shown("CopiedNote")) << "a sheet took it: nothing to say";
}

TEST_F(SharingRoom, ASecondPressIsIgnoredUntilTheGameHasTheFocusAgain) {
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(1);
  ann.share.setFocus(false);  // the sheet opened over the game
  for (int i = 0; i < 5; ++i) {
    // press returns true because the button stays interactable; it is the lobby that drops the
    // press while isProcessing is set.
    ASSERT_TRUE(ann.press("InviteButton"));
    net.frames(1);
  }
  EXPECT_EQ(ann.share.requests().size(), 1u);
  EXPECT_TRUE(ann.lobby().isProcessing);
  ann.share.setFocus(true);  // back in front
  net.frames(2);
  EXPECT_FALSE(ann.lobby().isProcessing);
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(1);
  EXPECT_EQ(ann.share.requests().size(), 2u);
}

TEST_F(SharingRoom, APressWhileTheSheetIsStillOpeningIsIgnoredToo) {
  // The focus has not moved yet, but the platform has not answered either.
  ann.share.hold(true);
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(1);
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(3);
  EXPECT_EQ(ann.share.requests().size(), 1u);
  // The focus does not change in this test, so the platform's answer alone has to end the share
  // before the next press counts.
  ann.share.release();
  net.frames(2);
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(1);
  EXPECT_EQ(ann.share.requests().size(), 2u);
}

TEST_F(SharingRoom, WithoutASheetTheTextIsCopiedAndTheNoteSaysSoForAMoment) {
  ann.share.setOutcome(ShareOutcome::Copied);
  ASSERT_TRUE(ann.press("InviteButton"));
  net.frames(2);
  EXPECT_TRUE(ann.shown("CopiedNote"));
  EXPECT_EQ(ann.text("CopiedNote"), "Copied");
  // 2.2 seconds come to 66 frames of 1/30 second, enough for the note to go away by itself.
  net.seconds(2.2);
  EXPECT_FALSE(ann.shown("CopiedNote"));
}

TEST(InvitationLink, APageOpenedWithARoomGoesStraightToTheJoinPanelWithTheNumber) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  const std::string number = net.createRoom(ann);
  LobbyPhone& bob = net.add("Bob");  // in the menu already, without a link
  EXPECT_FALSE(bob.shown("JoinPanel"));
  // The menu follows linkedRoom when it loads, so the number is set first and the scene loaded
  // again after it.
  bob.settings.linkedRoom = number;
  bob.app.loadScene("MainMenu");
  net.frames(3);
  EXPECT_TRUE(bob.shown("JoinPanel"));
  EXPECT_EQ(bob.text("RoomNumberField"), number);
  EXPECT_TRUE(bob.settings.linkedRoom.empty()) << "followed once";
  // Nothing is typed here: the number the link put in the field must be enough to join.
  ASSERT_TRUE(bob.press("JoinPanel/Card/JoinButton"));
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));

  // A link with something else than a room number opens nothing.
  LobbyPhone& cem = net.add("Cem");
  cem.settings.linkedRoom = "1;DROP";
  cem.app.loadScene("MainMenu");
  net.frames(3);
  EXPECT_FALSE(cem.shown("JoinPanel"));
}

TEST(InvitationLink, TheRoomNumberFieldAsksForTheNumberPad) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  // obj also finds objects in hidden panels, so the join panel need not be open to look at its
  // field.
  engine::InputField* field = ann.obj("RoomNumberField")->inputField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->numeric);
  EXPECT_EQ(field->characterLimit, 5);
}

}  // namespace
