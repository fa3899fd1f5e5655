// Whole room matches on two to five phones over the in-process room service.
#include <gtest/gtest.h>

#include "profile/keys.h"
#include "room_rig.h"

namespace {

using matchtest::RoomRig;

TEST(RoomMatch, TwoPhonesPlayToTheEnd) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0) && rig.ended(1); }, 600));
  const int winner = rig.headline(0) == "You won the game" ? 0 : 1;
  EXPECT_EQ(rig.headline(winner), "You won the game");
  EXPECT_EQ(rig.headline(1 - winner), matchtest::kNames[static_cast<std::size_t>(winner)] + " won the game");
}

}  // namespace
