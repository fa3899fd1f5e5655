// Name entry on the first launch, the name cleaning, and the whole first-launch flow.
#include "front_end_fixture.h"
#include "frontend/player_name.h"

namespace fetest {
namespace {

// Follows a typed name from the entry field into the stored profile. The scene tests type into
// NameField and press play: a name that is empty after cleaning opens a warning and stores
// nothing, and an accepted one is stored with 500 welcome coins before the menu loads. One test
// runs the whole launch, including the reply to its version request, and the last checks
// cleanPlayerName() without a scene.
class NameEntry : public FrontEnd {};

TEST_F(NameEntry, AnEmptyNameIsRefusedWithTheWarningWhichClosesAFifthOfASecondAfterOk) {
  open("TakeName");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  EXPECT_TRUE(shown("EmptyNamePanel"));
  EXPECT_EQ(profile.get(profile::PlayerName), "");
  EXPECT_EQ(profile.get(profile::Coins), 0);
  ASSERT_TRUE(press("EmptyNamePanel/Card/OkButton"));
  // The two runs lie on either side of the 0.2 s delay: at 0.15 s the warning is still up, at 0.25
  // s it is gone.
  run(0.15);
  EXPECT_TRUE(shown("EmptyNamePanel"));
  run(0.1);
  EXPECT_FALSE(shown("EmptyNamePanel"));
  EXPECT_EQ(scene(), "TakeName");
}

TEST_F(NameEntry, ANameOfControlCharactersOnlyIsRefusedTooButBlanksAreAName) {
  open("TakeName");
  // Three control characters, so the field is not empty as typed but the cleaned name is. The
  // refusal must therefore be decided after cleaning.
  type("NameField", "\x01\x7f\x1b");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  EXPECT_TRUE(shown("EmptyNamePanel"));
  EXPECT_EQ(profile.get(profile::Coins), 0);
  type("NameField", "   ");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  EXPECT_EQ(profile.get(profile::PlayerName), "   ");
  EXPECT_EQ(profile.get(profile::Coins), 500);
}

TEST_F(NameEntry, ConfirmingTwiceWhileTheMenuLoadsPaysTheWelcomeCoinsOnce) {
  open("TakeName");
  type("NameField", "Mira");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  EXPECT_TRUE(shown("LoadingCover"));
  // These clicks reach the button directly while LoadingCover is up, and both come before the
  // clock runs on and the menu replaces the scene. Paying per click would give 1500 coins instead
  // of 500.
  engine::GameObject& confirm = must("NameCard/PlayButton");
  confirm.button()->click();
  confirm.button()->click();
  run(0.2);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(profile.get(profile::Coins), 500);
}

TEST_F(NameEntry, TheFirstLaunchGoesFromAnEmptyProfileThroughTheNameIntoTheMenu) {
  app.loadScene(0);
  frame(2);
  // The launch waits for this reply. It names the app's own version, so no update is asked for,
  // and the trailing line break must not count as a difference.
  http.respond(*http.lastPending(), platform::HttpResponse::success(200, device.appVersion() + "\n"));
  run(0.3);
  ASSERT_EQ(scene(), "TakeName");
  // The checks so far may read the profile but must not store defaults, because a stored value
  // would make a first launch look like a later one.
  EXPECT_EQ(prefs.size(), 0u) << "nothing written yet";

  ASSERT_TRUE(press("NameCard/PlayButton"));  // empty: refused
  EXPECT_TRUE(shown("EmptyNamePanel"));
  ASSERT_TRUE(press("EmptyNamePanel/Card/OkButton"));
  run(0.3);
  EXPECT_EQ(text("NameField/Label"), "Your name, up to 16 letters") << "the entry says where typing stops";
  type("NameField", "Juniper the Brave and Bold");  // longer than a name may be
  // The field itself stops at 16 characters: seven for "Juniper", a space, "the", a space and
  // "Brav".
  EXPECT_EQ(must("NameField").inputField()->text, "Juniper the Brav");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  run(0.2);
  ASSERT_EQ(scene(), "MainMenu");
  frame();
  EXPECT_EQ(profile.get(profile::PlayerName), "Juniper the Brav");
  EXPECT_EQ(profile.get(profile::Coins), 500);
  EXPECT_EQ(profile.get(profile::Volume), 100);
  EXPECT_EQ(profile.get(profile::Tutorial), 0);
  EXPECT_EQ(text("CoinsCount"), "500");
  EXPECT_EQ(text("PlayerName"), "Juniper the Brav");
  EXPECT_TRUE(shown("TutorialShop")) << "the tutorial's first step";
  EXPECT_FALSE(shown("MultiplayerIntro")) << "it waits for the first visit of the play screen";
  EXPECT_FLOAT_EQ(sound().music()->volume(), 1.0f);

  // A second launch goes straight to the menu and pays nothing more.
  app.loadScene(0);
  // No reply is supplied in this launch. The stored name sends the player past the name scene,
  // which is where the welcome coins are paid.
  frame(2);
  run(0.3);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(profile.get(profile::Coins), 500);
}

TEST(PlayerName, KeepsPrintableTextAndCutsItToTheLimit) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The limit counts characters, not bytes: 17 cards of four bytes each are cut to 16 cards, or 64
  // bytes. Control characters and malformed UTF-8 are dropped while the text around them stays, so
  // an escape sequence loses its first byte and keeps "[31m". Blanks are kept, and nothing is
  // trimmed.
  const Case cases[] = {
      {"Ada", "Ada"},
      {"  ", "  "},
      {"", ""},
      {"A\tda\n", "Ada"},
      {"\x1b[31mRed", "[31mRed"},
      {"Zo\xc3\xab", "Zo\xc3\xab"},                           // ë, two bytes
      {"\xe5\xb0\x8f\xe6\x98\x8e", "\xe5\xb0\x8f\xe6\x98\x8e"},  // two CJK characters
      {"bad\xff\xfe byte", "bad byte"},
      {"cut\xe5\xb0", "cut"},                                   // a character cut short
      {"\xed\xa0\x80surrogate", "surrogate"},                   // an encoded surrogate
      {"\xc0\xafoverlong", "overlong"},
      {"\xc2\x85next line", "next line"},                       // C1 control
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
      {"\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"
       "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"
       "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f",
       "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"
       "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"
       "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"},  // 17 cards: 16 kept
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::cleanPlayerName(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace fetest
