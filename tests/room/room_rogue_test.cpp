// A scripted rogue phone in a real match forges calls it has no right to send; the honest
// phones' matches do not change.
#include <gtest/gtest.h>

#include <sstream>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;
using platform::NetArgs;
using platform::RpcTarget;

// What an honest phone's match is: turn, counters, pile, seats, registry, panels.
std::string stateOf(RoomRig& rig, int i) {
  // Flattening the match into one string lets a single comparison before and after a forgery cover
  // everything, and a failure prints both states. A value that is not written here can change
  // without any test noticing.
  std::ostringstream out;
  room::MultiplayerTurnManager& t = rig.turns(i);
  room::PlayWithFriendsGameManager& gm = rig.gm(i);
  room::TableMiddle& pile = rig.pile(i);
  out << "turn " << t.WhoseTurn << " missed " << t.HOWMANYTIMES << " end " << gm.j << " clock " << rig.phone(i).app().timeScale();
  out << " pile";
  for (std::size_t k = 0; k < pile.CardsNames.size(); ++k) out << " " << pile.CardsNames[k] << "@" << pile.CardsAdresses[k];
  // A seat the phone no longer has is left out, so losing one also makes the strings differ.
  for (std::int32_t id : {1001, 2001, 3001}) {
    const room::GamePlay* s = gm.seat(id);
    if (!s) continue;
    // Children 1 and 2 are the seat's two message bubbles; without them a forged Message would
    // leave no trace in the string.
    out << " | " << id << (s->Placed ? " placed" : "") << (s->isDead ? " out" : "") << " left " << s->LeftCards
        << " stack " << s->PlayerCards.size() << " at " << s->CurrentCard << " shown " << s->CardFromPlayer->activeSelf()
        << " bubbles " << s->gameObject().child(1)->activeSelf() << s->gameObject().child(2)->activeSelf();
  }
  for (const room::PLAYERSDATA& e : gm.playersData) out << " | " << e.ViewId << " " << e.Name << " " << e.coins;
  for (const char* panel : {"CaptureBanner", "GameOverPanel", "PanelForDisconnect", "MissedTurnsPanel"})
    out << " " << panel << " " << rig.phone(i).shown(panel);
  out << " put " << rig.phone(i).shown("Put_Button");
  return out.str();
}

// One call sent by the third phone, whose own seat is 3001, and whether it should get as far as
// the honest phones.
struct Forgery {
  const char* what;
  // Network id the call is addressed to. Objects 11 to 13 accept calls from any phone at the
  // service, while a seat's object carries its seat id, so 3001 is the rogue's own and 1001 or
  // 2001 is refused.
  std::int32_t object;
  const char* call;
  NetArgs args;
  int target;  // 0: every phone
  bool relayed;  // the service relays it (else it refuses it: not the rogue's object)
};

TEST(RoomRogue, ForgedCallsChangeNothingOnTheHonestPhones) {
  const std::vector<Forgery> forgeries = {
      {"a put for Ann's seat", 11, "PutButton1", {1001}, 0, true},
      {"Ann's registry entry", 11, "InitializePlayerToServer",
       {0, 1001, std::string("Mallory"), 1, 2, 3, std::string("avatar_1"), std::string("Golden")}, 0, true},
      {"its own entry under another index", 11, "InitializePlayerToServer",
       {0, 3001, std::string("Mallory"), 1, 2, 3, std::string("avatar_1"), std::string("Golden")}, 0, true},
      {"a message in Ann's name", 12, "Message", {std::string("boo"), 1001}, 0, true},
      {"a capture from a phone that is not the master", 13, "WinningPanelCoroutine", {3001, 20}, 0, true},
      {"itself the winner", 11, "GameOver", {3001}, 0, true},
      {"a turn handed on by a phone that is not the master", 3001, "ChangeTurnSimply", {3001}, 0, true},
      {"a card on the pile in Ann's name", 3001, "GoMiddle", {std::string("K"), 1001, 12}, 0, true},
      {"a card whose tag is not its card's", 3001, "GoMiddle", {std::string("A"), 3001, 12}, 0, true},
      {"a turn computed from Ann's put", 3001, "UpdateTurn", {1001}, 0, true},
      {"a deal for Ann's phone", 3001, "DividingOnceAgain", {52}, 1, true},
      {"wrong argument types", 12, "WhoseTurnisNot", {std::string("x")}, 0, true},
      {"Ann's turn announced while it is Cem's", 12, "WhoseTurnisNot", {1001}, 0, true},
      {"a call nobody answers", 11, "Explode", {}, 0, true},
      {"Ann's seat out", 1001, "Death", {}, 0, false},
      {"a put on Bob's seat", 2001, "UpdateTurn", {2001}, 0, false},
      {"a turn set on Ann's seat", 1001, "ChangeTurnSimply", {3001}, 0, false},
  };
  // Each forgery gets a new room, because a repeated call from one sender is logged only once and
  // an earlier row could hide a later row's log line.
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    RoomRig rig(3);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    // A put or two first, so there is a pile and a turn to disturb.
    ASSERT_TRUE(rig.putsUntil({1, 1, 0}, [&] { return rig.turns(0).WhoseTurn == 3001 && rig.pile(0).CardsNames.size() == 2; }, 3));
    // The turn is now Cem's and nobody presses during the rest of the row, so the honest state
    // stands still and a difference can only come from the forgery.
    rig.phones.run(0.1);
    const std::string ann = stateOf(rig, 0), bob = stateOf(rig, 1);
    for (int i : {0, 1}) rig.phone(i).clearLogs();
    // This must succeed even for the rows the service refuses, so true means only that the client
    // took the call, not that it reached anyone. Target 1 is Ann's phone alone.
    ASSERT_TRUE(rig.phones.client(2).rpc(f.object, f.call, f.args, f.target ? RpcTarget::player(f.target) : RpcTarget::all()));
    rig.phones.run(0.7);  // long enough for a card to land
    EXPECT_EQ(stateOf(rig, 0), ann);
    EXPECT_EQ(stateOf(rig, 1), bob);
    const auto dropped = rig.drops();
    bool seen = false;
    // drops() puts the phone's index before each line, so a line starting with "0: " was logged by
    // Ann's phone. Hers is the one to check because the forged deal goes to her alone.
    for (const std::string& line : dropped) seen |= line.rfind("0: ", 0) == 0 && line.find(f.call) != std::string::npos;
    // The comparison works both ways: a relayed call must leave a line, and a refused one must
    // leave none, since it never arrived.
    EXPECT_EQ(seen, f.relayed) << "a relayed forgery is dropped and logged on the honest phones";
  }
}

TEST(RoomRogue, AForgeryIsLoggedOncePerSenderAndCall) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // Nobody presses a put button in this test, so the only PutButton1 lines that can appear in
  // Ann's log come from these five identical calls.
  for (int k = 0; k < 5; ++k) rig.phones.client(1).rpc(11, "PutButton1", {1001}, RpcTarget::all());
  rig.phones.run(0.1);
  int lines = 0;
  for (const std::string& l : rig.phone(0).logs()) lines += l.find("PutButton1") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST(RoomRogue, APhoneNamingAnotherSeatTheWinnerIsBelieved) {
  // That is how a phone whose seat is out on its own phone hands the match to the other player.
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // The sender holds seat 3001 and names 2001. The forgery table has the same call naming the
  // sender itself, and that one is dropped.
  rig.phones.client(2).rpc(11, "GameOver", {2001}, RpcTarget::all());
  rig.phones.run(0.1);
  EXPECT_EQ(rig.headline(0), "Bob won the game");
  EXPECT_EQ(rig.headline(1), "You won the game");
  // The rig's profile starts with 3 wins, so one credited win makes 4.
  EXPECT_EQ(rig.prefInt(1, "YourWins"), 4);
}

}  // namespace
