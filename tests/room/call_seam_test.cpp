// The call seam at the room table: every call of the table reaches its handler from a sender its
// rule allows and never from one it refuses; the rule itself, case by case; and a handler's own
// refusal, logged as the rule's are.
#include <gtest/gtest.h>

#include <set>

#include "room/call_gate.h"
#include "room/room_session.h"
#include "room_rig.h"

namespace {

using matchtest::RoomRig;
using platform::NetArgs;
using room::CallSender;
using Outcome = room::CallTable::Outcome;

// On Bob's phone (seat 2) of a room of three: Ann (seat 1) is the room master, Cem (seat 3)
// another player, and Bob's phone itself sends to itself.
const CallSender kAnn{1, false, true};
// The three fields are the seat number, whether the call comes from this very phone, and whether
// the sender is the room master. Cem has neither flag, so whatever he may do rests on his seat
// number or on a rule that lets anyone call.
const CallSender kCem{3, false, false};
const CallSender kBobHere{2, true, false};
// It differs from kBobHere in the second flag alone, so a delivery refused for this one and run
// for the other shows that the rule looks at where the call came from and not just at the seat
// number.
const CallSender kBobElsewhere{2, false, false};  // a stamp only a forger could bring

// One call handed to Bob's phone. A true runs expects Outcome::Ran and a false one expects
// Outcome::Refused, so a wrong argument list or a missing component fails the test either way.
struct Delivery {
  const char* who;
  CallSender from;
  // An id such as 1001 or 3001 is the object of seat 1 or seat 3, which owner rules compare with
  // the sender's seat. The calls on 11 to 14 are judged by the master role or the seat named in
  // the arguments, or are open to anyone.
  std::int32_t object;  // the network object it comes on
  NetArgs args;
  bool runs;
};
struct Case {
  std::string_view call;
  std::vector<Delivery> deliveries;
};

// The deliveries run in this order on one rig, so a call that ran leaves its effects for those
// after it. Where a rule has two conditions, the refused rows break them one at a time: Cem's
// GoMiddle on 1001 has the wrong object, while his GoMiddle on 3001 has the right object but names
// 1001.
std::vector<Case> everyCall() {
  const std::string s = "KS";
  const NetArgs cemsEntry = {2, 3001, std::string("Cem"), 1, 2, 3, std::string("avatar_1"), std::string("Golden")};
  // Only the first two values differ from cemsEntry: index 0 and seat id 1001 are Ann's, while the
  // sender is still Cem.
  const NetArgs annsEntryFromCem = {0, 1001, std::string("Cem"), 1, 2, 3, std::string("avatar_1"), std::string("Golden")};
  return {
      {"InitializePlayerToServer",
       {{"its own entry", kCem, 11, cemsEntry, true},
        {"another's entry", kCem, 11, annsEntryFromCem, false},
        {"the master, with Cem's entry", kAnn, 11, cemsEntry, false}}},
      {"PutButton1", {{"its own seat", kAnn, 11, {1001}, true}, {"another's seat", kCem, 11, {1001}, false}}},
      {"GameOver", {{"anyone", kCem, 11, {2001}, true}, {"the master", kAnn, 11, {3001}, true}}},
      {"DividingOnceAgain",
       {{"this phone, its own seat", kBobHere, 2001, {0}, true},
        {"another phone, on its own seat", kCem, 3001, {26}, false},
        {"another phone, on this phone's seat", kCem, 2001, {26}, false},
        {"this seat's player from elsewhere", kBobElsewhere, 2001, {26}, false}}},
      {"CardCounter",
       {{"the seat's owner", kAnn, 1001, {5}, true},
        {"another player", kCem, 1001, {5}, false},
        {"this phone", kBobHere, 1001, {5}, false}}},
      {"MakeSound", {{"the seat's owner", kAnn, 1001, {}, true}, {"another player", kCem, 1001, {}, false}}},
      {"OtherScreen", {{"the seat's owner", kAnn, 1001, {3}, true}, {"another player", kCem, 1001, {3}, false}}},
      {"GoMiddle",
       {{"the seat's owner", kAnn, 1001, {s, 1001, 0}, true},
        {"another player on that seat", kCem, 1001, {s, 1001, 0}, false},
        {"on its own seat, naming another", kCem, 3001, {s, 1001, 0}, false}}},
      {"UpdateTurn",
       {{"the seat's owner", kAnn, 1001, {1001}, true},
        {"on its own seat, naming another", kCem, 3001, {1001}, false},
        {"another player on that seat", kCem, 1001, {3001}, false}}},
      {"ReturnFromDeath", {{"the seat's owner", kAnn, 1001, {}, true}, {"another player", kCem, 1001, {}, false}}},
      {"Death", {{"the seat's owner", kCem, 3001, {}, true}, {"another player", kAnn, 3001, {}, false}}},
      {"ChangeTurnSimply",
       {{"the master on another's seat", kAnn, 3001, {2001}, true},
        {"the seat's owner, not the master", kCem, 3001, {2001}, false}}},
      {"WhoseTurnisNot", {{"anyone", kCem, 12, {1001}, true}, {"the master", kAnn, 12, {2001}, true}}},
      {"Message",
       {{"in its own name", kCem, 12, {std::string("hi"), 3001}, true},
        {"in another's name", kCem, 12, {std::string("hi"), 1001}, false}}},
      {"UpdateCardOnTable", {{"anyone", kCem, 13, {}, true}, {"the master", kAnn, 13, {}, true}}},
      {"WinningPanelCoroutine",
       {{"the master", kAnn, 13, {1001, 0}, true}, {"another player", kCem, 13, {3001, 2}, false}}},
      {"Done", {{"anyone", kCem, 14, {2}, true}}},
      {"PassAwayTurn", {{"the master", kAnn, 12, {1001}, true}, {"another player", kCem, 12, {1001}, false}}},
      {"AskForTable",
       {{"for its own seat", kCem, 11, {3001}, true}, {"for another's seat", kCem, 11, {1001}, false}}},
      {"TableState",
       {{"the master", kAnn, 11, {1001, std::string(), 0, 0}, true},
        {"another player", kCem, 11, {1001, std::string(), 0, 0}, false}}},
  };
}

// Turns an outcome into words so that a failed comparison prints a readable name. There is no
// default case, which lets a compiler warn when an enumerator is added; a value outside the list
// gives "?", which matches neither expected name.
const char* nameOf(Outcome o) {
  switch (o) {
    case Outcome::Ran: return "ran";
    case Outcome::NoSuchCall: return "no such call";
    case Outcome::WrongArguments: return "wrong arguments";
    case Outcome::NoComponent: return "no component";
    case Outcome::Refused: return "refused";
  }
  return "?";
}

// Matches only at the start of a line, and the head ends with the closing quote, so one call's
// name cannot match a longer name that begins with it. The seat and the reason that follow are not
// compared.
bool logged(const headless::Driver& phone, std::string_view call) {
  const std::string head = "Room call dropped: \"" + std::string(call) + "\"";
  for (const std::string& line : phone.logs())
    if (line.rfind(head, 0) == 0) return true;
  return false;
}

TEST(CallSeam, EveryCallReachesItsHandlerOnlyFromASenderItsRuleAllows) {
  const std::vector<Case> cases = everyCall();
  std::set<std::string_view> listed;
  for (const Case& c : cases) listed.insert(c.call);
  std::set<std::string_view> table;
  for (const room::CallRule& rule : room::kCalls) table.insert(rule.name);
  // The sets are compared both ways: a call added to the table without a case fails here, and so
  // does a case whose call has left the table.
  ASSERT_EQ(listed, table) << "one case for every call of the table";

  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& bob = rig.phone(1);
  room::RoomSession* session = room::RoomSession::of(bob.app());
  ASSERT_NE(session, nullptr);
  // The key leaves out the object and the reason. Cem's two refused GoMiddle deliveries share the
  // key (3, GoMiddle), so only the first is expected in the log, while CardCounter refused to seat
  // 3 and then to seat 2 is expected twice.
  std::set<std::pair<int, std::string_view>> refusedBefore;  // a drop is logged once per sender and call
  for (const Case& c : cases) {
    for (const Delivery& d : c.deliveries) {
      SCOPED_TRACE(std::string(c.call) + " from " + d.who);
      room::NetworkView* view = session->view(d.object);
      ASSERT_NE(view, nullptr);
      // Cleared before each delivery, so a line left by an earlier refusal of the same call cannot
      // be taken for this one's.
      bob.clearLogs();
      const Outcome outcome = view->receive(std::string(c.call), d.args, d.from);
      // Ran means the rule let the call through to its handler; the handler may still turn it
      // down, as the last test shows.
      EXPECT_STREQ(nameOf(outcome), nameOf(d.runs ? Outcome::Ran : Outcome::Refused));
      if (!d.runs) {
        const bool first = refusedBefore.insert({d.from.seat, c.call}).second;
        EXPECT_EQ(logged(bob, c.call), first) << "a refused call is logged, once per sender";
      }
    }
  }
}

// Asks the rule directly, with no room running. The owner is a seat number while the arguments
// hold seat ids, so owner 1 goes with 1001.
TEST(CallSeam, TheRuleNamesWhatTheCallBreaks) {
  const room::CallRule& goMiddle = *room::findCall("GoMiddle");  // the seat's owner, naming itself second
  const room::CallRule& deal = *room::findCall("DividingOnceAgain");
  const room::CallRule& capture = *room::findCall("WinningPanelCoroutine");
  const room::CallRule& look = *room::findCall("Done");
  struct Rule {
    const room::CallRule* rule;
    int owner;
    NetArgs args;
    CallSender from;
    const char* why;  // "" for none
  };
  // Each flag grants only its own right: the master from seat 2 is still refused on seat 1's
  // object, and a call from the sender's own phone is still refused where the master is required.
  // An owner of -1 matches no sender, yet Done passes with it because its rule asks nothing of the
  // sender.
  const std::vector<Rule> cases = {
      {&goMiddle, 1, {std::string("K"), 1001, 3}, {1, false, false}, ""},
      {&goMiddle, 1, {std::string("K"), 2001, 3}, {1, false, false}, "it names a seat that is not the sender's"},
      {&goMiddle, 2, {std::string("K"), 1001, 3}, {1, false, false}, "the seat is not the sender's"},
      {&goMiddle, -1, {std::string("K"), 1001, 3}, {1, false, false}, "the seat is not the sender's"},
      {&goMiddle, 1, {std::string("K"), 1001, 3}, {2, false, true}, "the seat is not the sender's"},
      {&deal, 2, {26}, {2, true, false}, ""},
      {&deal, 2, {26}, {2, false, false}, "a call for the sender's own phone alone"},
      {&deal, 3, {26}, {2, true, false}, "the seat is not the sender's"},
      {&capture, 0, {1001, 4}, {1, false, true}, ""},
      {&capture, 0, {1001, 4}, {1, true, false}, "the sender is not the room master"},
      {&look, -1, {4}, {5, false, false}, ""},
  };
  for (const Rule& c : cases) {
    const auto why = room::refusal(*c.rule, c.owner, c.args, c.from);
    // No refusal becomes an empty string, so allowed and refused rows go through the same
    // comparison, by content.
    EXPECT_EQ(std::string(why.value_or("")), c.why) << c.rule->name << " from seat " << c.from.seat << " on an object of seat " << c.owner;
  }
}

// Ann owns seat 1 and names 1001, so the rule has nothing to object to and each receive returns
// Ran. The drop comes from the handler, and shows only in the log and in the unchanged pile.
TEST(CallSeam, AHandlersOwnRefusalIsLoggedOncePerSenderAsTheRulesAre) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  headless::Driver& bob = rig.phone(1);
  room::NetworkView* annsSeat = room::RoomSession::of(bob.app())->view(1001);
  ASSERT_NE(annsSeat, nullptr);
  // Counted on Bob's phone before the calls, since that is where they are delivered.
  const std::size_t pile = rig.pile(1).CardsNames.size();
  bob.clearLogs();
  // Ann may put on her seat, but this tag is not the card's: the card goes nowhere.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(annsSeat->receive("GoMiddle", {std::string("nope"), 1001, 0}, kAnn), Outcome::Ran);
  // Gives a card that was wrongly set moving time to reach the pile before the count is compared.
  rig.phones.run(0.7);
  EXPECT_EQ(rig.pile(1).CardsNames.size(), pile);
  std::vector<std::string> lines;
  for (const std::string& l : bob.logs())
    if (l.find("dropped") != std::string::npos) lines.push_back(l);
  // Three identical calls must leave exactly one line. Every line containing "dropped" was
  // collected, so a second drop with another call, seat or reason would fail here too.
  EXPECT_EQ(lines, (std::vector<std::string>{"Room call dropped: \"GoMiddle\" from seat 1: the tag is not its card's"}));
}

}  // namespace
