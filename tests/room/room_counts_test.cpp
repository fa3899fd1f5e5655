// What a seat's count costs the room and what the others see of it: the count goes out when it
// changes (and when asked again), every phone's count labels still follow the owners' counts,
// and a room with nothing happening sends nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

// Every call a phone hears, counted by call name and by sender.
struct CallLog : platform::RoomListener {
  std::map<std::string, int> byCall;
  std::map<int, int> countsBySender;
  std::vector<std::int32_t> countsOf1;  // CardCounter values from seat 1001's owner
  int total = 0;
  void onRpc(std::int32_t id, const std::string& method, const platform::NetArgs& args, int sender) override {
    ++total;
    ++byCall[method];
    if (method != "CardCounter") return;
    ++countsBySender[sender];
    if (id == 1001 && !args.empty()) countsOf1.push_back(std::get<std::int32_t>(args[0]));
  }
};

// The count a seat's owner holds, as its own label shows it.
std::int32_t ownCount(RoomRig& rig, int phone) {
  const room::GamePlay* own = rig.seat(phone, room::seatIdOfIndex(phone));
  return own->LeftCards + static_cast<std::int32_t>(own->PlayerCards.size());
}

// The count label phone `viewer` shows for seat `seat`, or "" while neither of its labels shows.
std::string shownCount(RoomRig& rig, int viewer, int seat) {
  room::GamePlay* g = rig.seat(viewer, room::seatIdOfIndex(seat));
  if (!g) return "";
  for (const engine::ObjectRef& label : g->Texts)
    if (label && label->activeInHierarchy() && label->child(0) && label->child(0)->text())
      return label->child(0)->text()->text;
  return "";
}

// Frames in a row in which some shown label of phone `viewer` disagrees with its seat's owner.
struct LagWatch {
  std::map<std::pair<int, int>, int> behind;
  int worst = 0;
  void check(RoomRig& rig) {
    const int n = rig.phones.count();
    for (int v = 0; v < n; ++v)
      for (int s = 0; s < n; ++s) {
        if (s == v) continue;
        const std::string shown = shownCount(rig, v, s);
        int& run = behind[{v, s}];
        run = shown.empty() || shown == std::to_string(ownCount(rig, s)) ? 0 : run + 1;
        worst = std::max(worst, run);
      }
  }
};

TEST(RoomCounts, ACountGoesOutWhenItChangesAndTheLabelsFollowItThroughAWholeMatch) {
  for (int n : {3, 5}) {
    SCOPED_TRACE(std::to_string(n) + " phones");
    RoomRig rig(n);
    CallLog log;
    rig.phones.client(0).addListener(&log);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    LagWatch lag;
    ASSERT_TRUE(rig.phones.runUntil([&] {
      for (int i = 0; i < n; ++i)
        if (rig.phone(i).shown("Put_Button")) rig.phone(i).press("Put_Button");
      lag.check(rig);
      return rig.allEnded();
    }, 900));
    rig.phones.client(0).removeListener(&log);
    // A put changes its seat's count once and shows it twice more; a capture changes the
    // capturer's once; the opening sends the empty count and the dealt one. The phone that
    // listens hears the others' calls.
    const int putsHeard = log.byCall["MakeSound"];
    ASSERT_GT(putsHeard, 20);
    EXPECT_LE(log.byCall["CardCounter"], 3 * putsHeard + log.byCall["WinningPanelCoroutine"] + 2 * n);
    for (int i = 0; i < n; ++i) EXPECT_GE(log.countsBySender[i + 1], 3) << "phone " << i << " told its counts";
    EXPECT_LE(lag.worst, 2) << "a label runs behind its owner's count by a frame or two at most";
    EXPECT_EQ(rig.drops(), std::vector<std::string>{});
  }
}

TEST(RoomCounts, ALabelShownLateCatchesUpWhenThePutArrivesInOneBurst) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(0).shown("Put_Button"); }, 30));
  // Phone 1 lags: phone 0's put and its counts reach it together, before its label shows.
  rig.phones.hold(1, true);
  rig.phone(0).press("Put_Button");
  rig.phones.run(0.1);
  rig.phones.hold(1, false);
  rig.phones.frame();
  const std::string expected = std::to_string(ownCount(rig, 0));
  EXPECT_TRUE(rig.phones.runUntil([&] { return shownCount(rig, 1, 0) == expected; }, 0.7))
      << "phone 1 shows " << shownCount(rig, 1, 0) << ", phone 0 holds " << expected;
}

TEST(RoomCounts, ASeatAskedToAnnounceAgainSendsItsCountOnceInItsNextFrame) {
  RoomRig rig(2);
  CallLog log;
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phones.run(1.0);
  rig.phones.client(1).addListener(&log);
  rig.phones.run(1.0);
  EXPECT_EQ(log.countsOf1.size(), 0u) << "no count while it stays the same";
  rig.seat(0, 1001)->announceCountAgain();
  rig.phones.run(1.0);
  EXPECT_EQ(log.countsOf1, std::vector<std::int32_t>{ownCount(rig, 0)});
  rig.phones.client(1).removeListener(&log);
}

TEST(RoomCounts, NothingIsSentWhileNothingHappensNorOnceTheEndPanelShows) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phones.run(0.5);
  CallLog waiting;
  rig.phones.client(0).addListener(&waiting);
  // Nobody presses for a few seconds of the first turn: no call goes anywhere.
  rig.phones.run(3.0);
  rig.phones.client(0).removeListener(&waiting);
  EXPECT_EQ(waiting.byCall, (std::map<std::string, int>{}));

  ASSERT_TRUE(rig.playUntil([&] { return rig.allEnded(); }, 900));
  rig.phones.run(0.5);
  CallLog ended;
  rig.phones.client(0).addListener(&ended);
  rig.phones.run(5.0);
  rig.phones.client(0).removeListener(&ended);
  EXPECT_EQ(ended.byCall, (std::map<std::string, int>{}));
}

}  // namespace
