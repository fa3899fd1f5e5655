// Name entry on the first launch, the name cleaning, and the whole first-launch flow.
#include "front_end_fixture.h"
#include "frontend/player_name.h"

namespace fetest {
namespace {

class NameEntry : public FrontEnd {};

TEST_F(NameEntry, AnEmptyNameIsRefusedWithTheWarningWhichClosesAFifthOfASecondAfterOk) {
  open("TakeName");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  EXPECT_TRUE(shown("EmptyNamePanel"));
  EXPECT_EQ(profile.get(profile::PlayerName), "");
  // No name, no welcome coins: the refusal must come before the payment.
  EXPECT_EQ(profile.get(profile::Coins), 0);
  ASSERT_TRUE(press("EmptyNamePanel/Card/OkButton"));
  // The two runs stand on either side of the fifth of a second: the panel is still up at 0.15 s
  // and gone by 0.25 s.
  run(0.15);
  EXPECT_TRUE(shown("EmptyNamePanel"));
  run(0.1);
  EXPECT_FALSE(shown("EmptyNamePanel"));
  EXPECT_EQ(scene(), "TakeName");
}

TEST_F(NameEntry, ANameOfControlCharactersOnlyIsRefusedTooButBlanksAreAName) {
  open("TakeName");
  // All three characters are removed by the cleaning, which leaves an empty name.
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
  // Taken while the name scene is still loaded, so the clicks below reach its button although the
  // loading cover is up. Three confirmations in all must pay 500, not 1500.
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
  // Answers the launch's request with the device's own version, after which the launch goes on to
  // the name entry.
  http.respond(*http.lastPending(), platform::HttpResponse::success(200, device.appVersion() + "\n"));
  run(0.3);
  ASSERT_EQ(scene(), "TakeName");
  EXPECT_EQ(prefs.size(), 0u) << "nothing written yet";

  ASSERT_TRUE(press("NameCard/PlayButton"));  // empty: refused
  EXPECT_TRUE(shown("EmptyNamePanel"));
  ASSERT_TRUE(press("EmptyNamePanel/Card/OkButton"));
  // Longer than the fifth of a second the warning needs to close.
  run(0.3);
  type("NameField", "Maximilian Alexander");  // stored as typed: it is fitted wherever it shows
  EXPECT_EQ(must("NameField").inputField()->text, "Maximilian Alexander");
  ASSERT_TRUE(press("NameCard/PlayButton"));
  run(0.2);
  ASSERT_EQ(scene(), "MainMenu");
  frame();
  EXPECT_EQ(profile.get(profile::PlayerName), "Maximilian Alexander");
  EXPECT_EQ(profile.get(profile::Coins), 500);
  EXPECT_EQ(profile.get(profile::Volume), 100);
  EXPECT_EQ(profile.get(profile::Tutorial), 0);
  EXPECT_EQ(text("CoinsCount"), "500");
  // Only the first ten characters are compared, because fitting may shorten the rest; the profile
  // keeps the full name.
  EXPECT_EQ(must("PlayerName").text()->text.substr(0, 10), "Maximilian") << "fitted to the top bar";
  EXPECT_TRUE(shown("TutorialShop")) << "the tutorial's first step";
  EXPECT_FALSE(shown("MultiplayerIntro")) << "it waits for the first visit of the play screen";
  EXPECT_FLOAT_EQ(sound().music()->volume(), 1.0f);

  // A second launch goes straight to the menu and pays nothing more.
  app.loadScene(0);
  frame(2);
  // The name is stored now, so this launch gets to the menu without passing through TakeName.
  run(0.3);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(profile.get(profile::Coins), 500);
}

TEST(PlayerName, KeepsPrintableTextAndCutsItToTheLimit) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Bad bytes are dropped and the text around them stays. Of an escape sequence only the escape
  // byte goes, so "[31m" is kept as ordinary printable text. Blanks are kept, and valid characters
  // of two, three and four bytes come through whole.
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
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
      {"Maximilian Alexander", "Maximilian Alexander"},
      {"\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f", "\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f\xf0\x9f\x83\x8f"},  // 3 cards, 12 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::cleanPlayerName(c.typed), c.kept) << c.typed;
  // A pasted page stops at the bound, on a whole character.
  std::string pasted;
  // 150 characters of two bytes each, 300 bytes in all.
  for (int i = 0; i < 150; ++i) pasted += "\xc3\xab";  // ë
  const std::string kept = frontend::cleanPlayerName(pasted);
  // The limit counts characters, not bytes, so a full name of two-byte characters takes twice the
  // limit in bytes.
  EXPECT_EQ(kept.size(), 2 * frontend::MaxPlayerNameLength);
  // What is kept is the unchanged beginning of the pasted text.
  EXPECT_EQ(kept, pasted.substr(0, kept.size()));
}

}  // namespace
}  // namespace fetest
