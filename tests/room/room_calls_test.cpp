// The vocabulary: seat names, indices and identifiers; call table; argument checks; deal sizes.
#include "room/room_calls.h"

#include <gtest/gtest.h>

#include <set>

#include "room/missed_turns.h"

namespace {

using platform::NetArgs;

// The id is the player number times 1000 plus 1, and the index is one less than the player number.
// P3 is index 2, player 3 and id 3001.
TEST(RoomCalls, SeatNamesIndicesAndIdentifiersAgree) {
  const std::vector<std::tuple<const char*, int, std::int32_t>> seats = {
      {"P1", 0, 1001}, {"P2", 1, 2001}, {"P3", 2, 3001}, {"P4", 3, 4001}, {"P5", 4, 5001}};
  for (const auto& [name, index, id] : seats) {
    EXPECT_EQ(room::seatIndexOfName(name), index);
    EXPECT_EQ(room::seatIdOfIndex(index), id);
    EXPECT_EQ(room::seatIndexOfId(id), index);
    EXPECT_EQ(room::seatIdOfPlayer(index + 1), id);
  }
  // Only the exact five names count: no other case, no trailing space and no number outside 1 to
  // 5. The id checks are as strict: 1002 has a valid thousand but a wrong ending, and 6001 would
  // be a sixth seat.
  for (const char* bad : {"P0", "P6", "p1", "", "P1 "}) EXPECT_EQ(room::seatIndexOfName(bad), -1) << bad;
  for (std::int32_t bad : {0, 1000, 1002, 6001, -1001, 11}) EXPECT_FALSE(room::isSeatId(bad)) << bad;
  // Player numbers outside 1 to 5 give 0, which is itself no seat id.
  EXPECT_EQ(room::seatIdOfPlayer(0), 0);
  EXPECT_EQ(room::seatIdOfPlayer(6), 0);
}

TEST(RoomCalls, EveryCallIsListedOnceWithItsCarrierAndSender) {
  std::set<std::string_view> names;
  for (const room::CallRule& c : room::kCalls) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    // The cast keeps the comparison signed, so a negative index, meaning no own-seat argument,
    // passes. Otherwise the index must lie inside the argument list.
    EXPECT_LT(c.ownSeatArg, static_cast<int>(c.argCount)) << c.name;
    if (c.ownSeatArg >= 0) {
      // Seat ids are integers, so an argument that names the sender's seat must be listed as one.
      EXPECT_EQ(c.args[static_cast<std::size_t>(c.ownSeatArg)], room::Arg::Int) << c.name;
    }
  }
  EXPECT_EQ(room::findCall("ChangeTurnSimply")->sender, room::Sender::RoomMaster);
  EXPECT_EQ(room::findCall("ChangeTurnSimply")->carrier, room::Carrier::Seat);
  EXPECT_EQ(room::findCall("WinningPanelCoroutine")->sender, room::Sender::RoomMaster);
  EXPECT_EQ(room::findCall("GoMiddle")->sender, room::Sender::SeatOwner);
  EXPECT_EQ(room::findCall("Done")->carrier, room::Carrier::TableLook);
  EXPECT_EQ(room::findCall("Nope"), nullptr);
  // Equal ids would fall together in the set, so its size proves all four distinct. Staying below
  // 1000 keeps them clear of the seats, which start at 1001.
  const std::set<std::int32_t> ids = {room::kRoomManagerId, room::kTurnDisplayId, room::kMiddlePileId,
                                      room::kTableLookId};
  EXPECT_EQ(ids.size(), 4u);
  for (std::int32_t id : ids) EXPECT_TRUE(id >= 1 && id < 1000) << "scene objects take ids below 1000";
}

TEST(RoomCalls, ArgumentsMustHaveTheListedCountAndTypes) {
  const room::CallRule& goMiddle = *room::findCall("GoMiddle");
  const room::CallRule& done = *room::findCall("Done");
  const room::CallRule& sound = *room::findCall("MakeSound");
  // Three shapes of rule: mixed types, a single number and no arguments at all. The same values in
  // another order fail, as does one value too many.
  const std::vector<std::tuple<const room::CallRule*, NetArgs, bool>> cases = {
      {&goMiddle, {std::string("K"), 1001, 12}, true},
      {&goMiddle, {1001, std::string("K"), 12}, false},
      {&goMiddle, {std::string("K"), 1001}, false},
      {&goMiddle, {std::string("K"), 1001, 12, 1}, false},
      {&done, {3}, true},
      {&done, {std::string("3")}, false},
      {&done, {}, false},
      {&sound, {}, true},
      {&sound, {1}, false},
  };
  for (const auto& [rule, args, ok] : cases) EXPECT_EQ(room::argsMatch(*rule, args), ok) << rule->name;
}

TEST(RoomCalls, DealSizeFollowsThePlayerCount) {
  // From two to five players the size is 52 divided by the count, rounded down: 52 / 3 gives 17.
  // One player gets 1, outside that rule, and other counts get no size.
  const std::vector<std::pair<int, std::optional<std::int32_t>>> cases = {
      {0, std::nullopt}, {1, 1}, {2, 26}, {3, 17}, {4, 13}, {5, 10}, {6, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [players, size] : cases) EXPECT_EQ(room::dealSize(players), size) << players;
}

TEST(MissedTurns, TwoWarnsThreeOrFiftyFiveMarksOut) {
  using room::missed_turns::Outcome;
  // The counts are matched exactly, not as thresholds: 3 marks out but 4 does nothing, and 55
  // marks out but 54 and 56 do not.
  const std::vector<std::pair<std::int32_t, Outcome>> cases = {
      {0, Outcome::None}, {1, Outcome::None}, {2, Outcome::Warning}, {3, Outcome::Out},
      {4, Outcome::None}, {54, Outcome::None}, {55, Outcome::Out}, {56, Outcome::None}};
  for (const auto& [count, outcome] : cases) EXPECT_EQ(room::missed_turns::outcome(count), outcome) << count;
}

}  // namespace
