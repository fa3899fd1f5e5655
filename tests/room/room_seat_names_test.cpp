// A long player name stays on its seat's name panel at the room table: it shrinks, then ends
// in "…", never wider than the panel.
#include <gtest/gtest.h>

#include "headless/room_phones.h"
#include "scenes/fit_text.h"

namespace {

TEST(RoomSeatNames, ASixteenCharacterNameFitsItsPanelOnEveryPhone) {
  const std::string longName = "Juniper the Brav";
  headless::Setup setup;
  setup.ints = {{"Coins", 500}};
  setup.recordAudio = false;
  headless::RoomPhones phones(3, setup, {longName, "Bob", "Cem"});
  ASSERT_TRUE(phones.gather());
  phones.startMatch();
  // The name may arrive already shortened, so the wait looks for any seat name other than the two
  // short ones instead of comparing with longName.
  ASSERT_TRUE(phones.runUntil(
      [&] {
        for (engine::GameObject* seat : phones.phone(1).app().findAllWithTag("Player")) {
          engine::GameObject* panel = seat->findChild("NamePanel");
          engine::GameObject* name = panel ? panel->findChild("Name") : nullptr;
          if (name && name->text() && !name->text()->text.empty() && name->text()->text != "Bob" &&
              name->text()->text != "Cem")
            return true;
        }
        return false;
      },
      20))
      << "the long name never reached a seat";
  phones.frame();
  for (int i = 0; i < phones.count(); ++i) {
    SCOPED_TRACE("phone " + std::to_string(i));
    int named = 0;
    bool sawLong = false;
    for (engine::GameObject* seat : phones.phone(i).app().findAllWithTag("Player")) {
      engine::GameObject* panel = seat->findChild("NamePanel");
      engine::GameObject* name = panel ? panel->findChild("Name") : nullptr;
      // Seats that are hidden or have no name yet are passed over, so they do not add to the count
      // checked below.
      if (!name || !name->text() || name->text()->text.empty() || !seat->activeInHierarchy()) continue;
      const engine::Text& t = *name->text();
      ++named;
      // The width below is measured as a single line, so a name wrapped onto two lines must not
      // pass.
      EXPECT_EQ(t.text.find('\n'), std::string::npos);
      // widthAtOne gives the width at font size 1, and multiplying by the size in use scales it: 5
      // at size 1 becomes 100 at size 20.
      EXPECT_LE(scenes::FitText::widthAtOne(t.text, t.bold) * t.fontSize, panel->transform().size.x)
          << "\"" << t.text << "\" at " << t.fontSize;
      if (t.text != "Bob" && t.text != "Cem") {
        sawLong = true;
        // Only the start is compared, because the end may have been replaced by the ellipsis.
        EXPECT_EQ(t.text.rfind("Juniper", 0), 0u) << "the name's start stays: " << t.text;
      }
    }
    // With three phones in the room, each shows the names of the two other players.
    EXPECT_EQ(named, 2) << "every other seat shows its name";
    // Phone 0 belongs to the long name's player, so only phones 1 and 2 have a seat showing it.
    if (i != 0) {
      EXPECT_TRUE(sawLong) << "the long name's seat";
    }
  }
}

}  // namespace
