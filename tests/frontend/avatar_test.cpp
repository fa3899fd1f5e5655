// The avatar screen: unlocks by wins, the chosen mark, pages.
#include "front_end_fixture.h"
#include "frontend/avatar_selection.h"
#include "frontend/finding_text_blink.h"

namespace fetest {
namespace {

// Opens the avatar screen the way a player does, through the main menu, and reads its entries by
// their position. Entries count from 0 while their objects count from 1, so entry(2) is "Avatar3".
class Avatars : public FrontEnd {
 protected:
  // The profile is written before the menu opens, so a test that needs another tutorial stage must
  // set it after this call. A failed ASSERT leaves only this helper; the calling test goes on.
  void openAvatars(std::int32_t wins) {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    profile.set(profile::YourWins, wins);
    open("MainMenu");
    ASSERT_TRUE(press("MainScreen/AvatarsButton"));
  }
  engine::GameObject& entry(int i) { return must("Avatar" + std::to_string(i + 1)); }
  // An entry counts as unlocked only if its button accepts presses and all three lock parts are
  // hidden. They are found by child position, so reordering an entry's children in the scene
  // breaks this check.
  bool unlocked(int i) {
    engine::GameObject& e = entry(i);
    return e.button()->interactable && !e.child(2)->activeSelf() && !e.child(4)->activeSelf() &&
           !e.child(5)->activeSelf();
  }
};

TEST_F(Avatars, UnlockByWins) {
  struct Case {
    std::int32_t wins;
    int unlockedUpTo;  // entries 0..n-1 usable, the rest locked
  };
  // The counts sit on both sides of a threshold: with 9 wins two entries are free, with 10 a
  // third, and 49 to 50 and 79 to 80 free one more each. 500 shows that nothing changes past the
  // last entry.
  for (const Case c : {Case{0, 2}, Case{9, 2}, Case{10, 3}, Case{14, 3}, Case{15, 4}, Case{49, 8}, Case{50, 9},
                       Case{79, 11}, Case{80, 12}, Case{500, 12}}) {
    SCOPED_TRACE(c.wins);
    openAvatars(c.wins);
    frame();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(unlocked(i), i < c.unlockedUpTo) << "entry " << i;
  }
}

// No dark text under the lock's dark shade: a locked entry is named in white over the shade,
// and its dark caption shows once the wins unlock it.
TEST_F(Avatars, ALockedEntryIsNamedInWhiteOverItsShadeAndTheCaptionShowsOnceUnlocked) {
  openAvatars(9);
  frame(2);
  engine::GameObject& locked = entry(2);  // 10 wins
  EXPECT_FALSE(locked.child(1)->activeInHierarchy()) << "the dark caption under the shade";
  EXPECT_TRUE(locked.child(5)->activeInHierarchy());
  EXPECT_EQ(locked.child(5)->text()->text, "Avatar 3\n10 wins");
  const engine::Color c = locked.child(5)->text()->color;
  EXPECT_GT(std::min({c.r, c.g, c.b}), 0.9f) << "light text over the dark shade";
  EXPECT_TRUE(entry(0).child(1)->activeInHierarchy()) << "a free entry keeps its caption";
  // The wins change while the screen is open, so the entry has to follow the profile without a new
  // visit.
  profile.set(profile::YourWins, 10);
  frame(2);
  EXPECT_TRUE(unlocked(2));
  EXPECT_TRUE(locked.child(1)->activeInHierarchy()) << "unlocked: the caption shows";
  EXPECT_EQ(locked.child(1)->text()->text, "Avatar 3");
}

TEST_F(Avatars, ALockedEntryCannotBeChosen) {
  openAvatars(9);
  EXPECT_FALSE(press("Avatar3"));
  EXPECT_EQ(profile.get(profile::SelectedAvatar), "");
  profile.set(profile::YourWins, 10);
  frame();
  EXPECT_TRUE(press("Avatar3"));
  EXPECT_EQ(profile.get(profile::SelectedAvatar), "avatar_2");
  EXPECT_EQ(profile.get(profile::AvatarIndex), 2);
}

TEST_F(Avatars, TheChosenMarkFollowsTheStoredChoiceAcrossVisits) {
  profile.set(profile::SelectedAvatar, "avatar_1");
  openAvatars(0);
  frame();
  // Entries on other pages are hidden, so the mark's own flag is read and not whether it can be
  // seen. Exactly one of the twelve may carry it.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(entry(i).child(3)->activeSelf(), i == 1) << i;
  ASSERT_TRUE(press("Avatar1"));
  frame();
  EXPECT_TRUE(entry(0).child(3)->activeSelf());
  EXPECT_FALSE(entry(1).child(3)->activeSelf());
}

TEST_F(Avatars, ChoosingMovesTheTutorialOnlyFromTwo) {
  for (std::int32_t stage : {0, 1, 2, 3, 99, 100}) {
    SCOPED_TRACE(stage);
    openAvatars(0);
    profile.set(profile::Tutorial, stage);
    // Called directly, because entry 5 is locked at 0 wins and its button would refuse the press.
    // Only stage 2 moves, to 3; the index is stored at every stage.
    component<frontend::AvatarSelection>().SelectedAvatarIndex(5);
    EXPECT_EQ(profile.get(profile::Tutorial), stage == 2 ? 3 : stage);
    EXPECT_EQ(profile.get(profile::AvatarIndex), 5);
  }
}

TEST_F(Avatars, PagesTurnWithinTheirEnds) {
  openAvatars(0);
  auto shownEntries = [&] {
    std::vector<int> out;
    for (int i = 0; i < 12; ++i)
      if (entry(i).activeSelf()) out.push_back(i);
    return out;
  };
  const std::vector<int> page1{0, 1, 2, 3}, page2{4, 5, 6, 7}, page3{8, 9, 10, 11};
  EXPECT_EQ(shownEntries(), page1);
  EXPECT_FALSE(shown("PrevPageButton"));
  auto& menu = component<frontend::FindingTextBlink>();
  // Counted after the screen is open, so that sounds made on the way here do not enter the sum.
  const std::size_t tapsBefore = oneShots().size();
  // The button for this direction is hidden on the first page and a press would fail, so the
  // method is called directly.
  menu.MoveBack();  // page 1: nothing but the tap
  EXPECT_EQ(shownEntries(), page1);
  ASSERT_TRUE(press("NextPageButton"));
  EXPECT_EQ(shownEntries(), page2);
  EXPECT_TRUE(shown("PrevPageButton"));
  ASSERT_TRUE(press("NextPageButton"));
  EXPECT_EQ(shownEntries(), page3);
  EXPECT_FALSE(shown("NextPageButton"));
  menu.MoveNext();  // page 3: nothing but the tap
  EXPECT_EQ(shownEntries(), page3);
  ASSERT_TRUE(press("PrevPageButton"));
  EXPECT_EQ(shownEntries(), page2);
  EXPECT_TRUE(shown("NextPageButton"));
  ASSERT_TRUE(press("PrevPageButton"));
  EXPECT_EQ(shownEntries(), page1);
  EXPECT_FALSE(shown("PrevPageButton"));
  // Six operations: two direct calls at the ends, which turn no page, and four presses that do.
  EXPECT_EQ(oneShots().size(), tapsBefore + 6) << "every page operation taps";
}

}  // namespace
}  // namespace fetest
