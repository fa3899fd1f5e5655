// Counts heap allocations while a five-seat table waits for the player mid-match: the
// countdown runs, the rotation steps and the middle card refreshes every frame, and no frame
// allocates.
#include <gtest/gtest.h>

#include "counting_allocator.h"

#include "table_rig.h"

using alloccount::allocations;
using alloccount::counting;

namespace tabletest {
namespace {

TEST(TableAllocation, AWaitingTableAllocatesNothingPerFrame) {
  RigOptions o(5, 0, 4);
  o.strings = {{"SelectedAvatar", "avatar_2"}};
  Rig r(o);
  r.d.setStep(1 / 60.0f);
  r.untilDealt();
  r.playUntil([] { return false; }, 30);
  ASSERT_TRUE(r.counters().i) << "pick a seed whose match lasts";
  // The computer seats finish their turns; the player holds the turn and does not press.
  ASSERT_TRUE(r.d.runUntil([&] { return r.turnHolder() == 0 && r.d.shown("Put_Button"); }, 10));
  ASSERT_FALSE(r.pile().CardsSprite.empty()) << "so the middle card refreshes every frame";
  r.d.run(1);
  allocations = 0;
  counting = true;
  r.d.run(8);  // under the 19 s of the countdown
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(r.timer().Inactive, 0);

  r.buttons().PauseMenu();
  r.d.frames(30);
  allocations = 0;
  counting = true;
  r.d.frames(600);
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "paused";
}

}  // namespace
}  // namespace tabletest
