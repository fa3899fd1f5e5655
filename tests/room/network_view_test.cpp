// Network views: registration with the object's life, calls by name with checked arguments,
// and the sender stamp.
#include <gtest/gtest.h>

#include "room/network_view.h"
#include "room_phones.h"

namespace {

using platform::NetArgs;
using platform::RpcTarget;
using room::CallSender;
using room::NetworkView;
using roomtest::RoomPhone;
using roomtest::RoomPhones;
using Lines = std::vector<std::string>;

// Writes what it receives as one line each.
struct Counter : engine::Component {
  // Set by makeCounter before any call can arrive. The handlers write through it without a check,
  // and the lines belong to the test.
  Lines* journal = nullptr;
  std::string label = "counter";
  // The sender comes first and is not one of the call's arguments: receive supplies it, so Count
  // takes a single argument on the wire. With n = 4 and a sender of seat 2 that is master but not
  // local, the line is "counter Count 4 from 2 master".
  void Count(const CallSender& from, std::int32_t n) {
    journal->push_back(label + " Count " + std::to_string(n) + " from " + std::to_string(from.seat) +
                       (from.isLocal ? " local" : "") + (from.isMaster ? " master" : ""));
  }
  // A handler may leave the sender out, and then its parameters match the arguments one to one.
  // Text can be taken by value or by const reference.
  void Name(std::string tag, std::int32_t seat, const std::string& note) {
    journal->push_back(label + " Name " + tag + " " + std::to_string(seat) + " " + note);
  }
  void Ping() { journal->push_back(label + " Ping"); }
};

// Builds the object that most tests here call. The object is named after the id, so id 7 gives
// "Counter7", the name a later test looks it up by. The returned view belongs to its object and is
// gone once that object is destroyed.
NetworkView& makeCounter(engine::App& app, std::int32_t id, Lines& journal, std::string label = "counter") {
  auto& obj = app.create("Counter" + std::to_string(id));
  auto& counter = obj.addComponent<Counter>();
  counter.journal = &journal;
  counter.label = std::move(label);
  auto& view = obj.addComponent<NetworkView>(id);
  view.calls.add("Count", &Counter::Count);
  view.calls.add("Name", &Counter::Name);
  view.calls.add("Ping", &Counter::Ping);
  return view;
}

// Feeds receive directly on one phone that never joins a room, so only the call table and its
// argument check are at work.
TEST(NetworkView, ArgumentsMustMatchTheHandlerInNumberAndType) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  Lines journal;
  NetworkView& view = makeCounter(ann.app, 7, journal);
  // Seat 2, not local, master: three different facts, so a mix-up of them would show in the Count
  // line.
  const CallSender from{2, false, true};
  struct Case {
    const char* method;
    NetArgs args;
    const char* line;  // what runs, "" for nothing
  };
  // A wrong type, a wrong order, one argument too few and one too many each stop the handler. Text
  // "4" is not turned into the number 4, and "ping" does not find "Ping", since names match by
  // case.
  const Case cases[] = {
      {"Count", {std::int32_t{4}}, "counter Count 4 from 2 master"},
      {"Count", {}, ""},
      {"Count", {std::string("4")}, ""},
      {"Count", {std::int32_t{4}, std::int32_t{5}}, ""},
      {"Name", {std::string("Heart7"), std::int32_t{1001}, std::string("x")}, "counter Name Heart7 1001 x"},
      {"Name", {std::int32_t{1001}, std::string("Heart7"), std::string("x")}, ""},
      {"Name", {std::string("Heart7"), std::int32_t{1001}}, ""},
      {"Ping", {}, "counter Ping"},
      {"Ping", {std::int32_t{0}}, ""},
      {"ping", {}, ""},
      {"Unknown", {}, ""},
  };
  for (const Case& c : cases) {
    journal.clear();
    view.receive(c.method, c.args, from);
    // An empty expected line means an empty journal, not a journal holding one empty line.
    EXPECT_EQ(journal, c.line[0] ? Lines{c.line} : Lines{}) << c.method << " with " << c.args.size() << " arguments";
  }
}

// Ten dropped calls give two log lines, one per name. The whole log is compared, so a repeat or an
// unrelated line would fail too.
TEST(NetworkView, ADroppedCallIsLoggedOncePerName) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  Lines journal;
  NetworkView& view = makeCounter(ann.app, 7, journal);
  for (int i = 0; i < 5; ++i) view.receive("Count", {std::string("x")}, {});
  for (int i = 0; i < 5; ++i) view.receive("Unknown", {}, {});
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(ann.log, (Lines{"Call 'Count' on 7 dropped: wrong arguments", "Call 'Unknown' on 7 dropped: no such call"}));
}

TEST(NetworkView, AHandlerWhoseComponentIsMissingRunsNothing) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  auto& obj = ann.app.create("Bare");
  auto& view = obj.addComponent<NetworkView>(9);
  // Adding the handler is accepted without complaint. The lack of a component shows only when a
  // call arrives, and then as a log line instead of a crash.
  view.calls.add("Ping", &Counter::Ping);  // no Counter on this object
  view.receive("Ping", {}, {});
  EXPECT_EQ(ann.log, (Lines{"Call 'Ping' on 9 dropped: no component to run it"}));
}

// Seats follow the order of joining: Ann creates the room and is seat 1 and master, Bob is seat 2.
TEST(NetworkView, CallsTravelToTheViewOfTheSameIdOnEveryPhoneWithTheSendersStamp) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  RoomPhone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  Lines annJournal, bobJournal;
  NetworkView& annView = makeCounter(ann.app, 7, annJournal);
  NetworkView& bobView = makeCounter(bob.app, 7, bobJournal);
  EXPECT_TRUE(annView.isRegistered());
  EXPECT_TRUE(annView.isMine()) << "scene objects belong to the master";
  EXPECT_FALSE(bobView.isMine());
  EXPECT_EQ(bobView.ownerNickname(), "Ann");

  // No frame runs between the send and the next check, so Bob's line can only come from the send
  // itself. It says "local" and lacks "master" because Bob sent it and is not the master.
  EXPECT_TRUE(bobView.rpc("Count", RpcTarget::all(), 3));
  EXPECT_EQ(bobJournal, (Lines{"counter Count 3 from 2 local"})) << "a call to all runs inside the send";
  EXPECT_TRUE(annJournal.empty());
  net.frames();
  EXPECT_EQ(annJournal, (Lines{"counter Count 3 from 2"}));

  // Player 2 is Bob's seat number, not a view id. Ann's journal keeps the one line it got from
  // Bob's earlier Count.
  annView.rpc("Name", RpcTarget::player(2), std::string("Club2"), 2001, std::string("to Bob"));
  net.frames();
  EXPECT_EQ(bobJournal.back(), "counter Name Club2 2001 to Bob");
  EXPECT_EQ(annJournal.size(), 1u) << "a call to one player does not run on the sender";
}

TEST(NetworkView, UnregistersWhenItsObjectIsDestroyed) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  RoomPhone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  Lines annJournal, bobJournal;
  NetworkView& annView = makeCounter(ann.app, 7, annJournal);
  makeCounter(bob.app, 7, bobJournal);
  // Both lookups must succeed first, or the null checks after the destroy would prove nothing.
  ASSERT_NE(bob.session.view(7), nullptr);
  ASSERT_NE(bob.client().findObject(7), nullptr);

  bob.app.find("Counter7")->destroy();
  net.frames(1);
  EXPECT_EQ(bob.session.view(7), nullptr);
  EXPECT_EQ(bob.client().findObject(7), nullptr) << "the client forgets a scene object whose view is gone";

  // Bob's phone has no view 7 now. This call is lost rather than kept: the journal at the end
  // holds Count 2 and no Count 1.
  annView.rpc("Count", RpcTarget::all(), 1);
  net.frames();
  EXPECT_TRUE(bobJournal.empty());

  // The id is free again for a new object.
  NetworkView& again = makeCounter(bob.app, 7, bobJournal, "again");
  EXPECT_TRUE(again.isRegistered());
  annView.rpc("Count", RpcTarget::all(), 2);
  net.frames();
  EXPECT_EQ(bobJournal, (Lines{"again Count 2 from 1 master"}));
}

TEST(NetworkView, ASecondViewWithATakenIdReceivesNothingAndLeavesTheFirstInPlace) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  net.room("12345", {&ann});
  Lines journal;
  NetworkView& first = makeCounter(ann.app, 1001, journal, "first");
  NetworkView& second = makeCounter(ann.app, 1001, journal, "second");
  EXPECT_TRUE(first.isRegistered());
  EXPECT_FALSE(second.isRegistered());
  EXPECT_EQ(ann.log.back(), "NetworkView id 1001 is already taken on this phone");

  // The second view never held the id, so its end must not free it. Were the id removed blindly,
  // the lookup below would give null instead of the first view.
  second.gameObject().destroy();
  ann.app.frame(0.1f);
  EXPECT_EQ(ann.session.view(1001), &first);
  // The first object seat 1 makes gets id 1001, the very id the first view already holds.
  ASSERT_EQ(ann.client().instantiate("Player", 0, 0, 0), 1001);
  first.rpc("Ping", RpcTarget::all());
  EXPECT_EQ(journal, (Lines{"first Ping"}));
}

TEST(NetworkView, ACallBeforeTheObjectExistsChangesNothing) {
  RoomPhones net;
  RoomPhone& ann = net.add("Ann");
  RoomPhone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  Lines annJournal, bobJournal;

  // Ann makes her seat object and speaks on it at once; Bob has no replica yet.
  ASSERT_EQ(ann.client().instantiate("Player", 0, 0, 0), 1001);
  // No frame runs between making the object and the call, so both reach Bob before he has a view
  // for 1001.
  makeCounter(ann.app, 1001, annJournal).rpc("Count", RpcTarget::all(), 1);
  // And on a scene id Bob's scene does not have.
  ann.client().rpc(7, "Count", {std::int32_t{9}}, RpcTarget::all());
  net.frames();
  // Bob's client knows the object although no view stands for it yet, so the two can be made at
  // different times.
  EXPECT_NE(bob.client().findObject(1001), nullptr);
  EXPECT_TRUE(bobJournal.empty());

  makeCounter(bob.app, 1001, bobJournal, "replica");
  ann.session.view(1001)->rpc("Count", RpcTarget::all(), 2);
  net.frames();
  // Only the second call is there: the early one was not saved up for the new view.
  EXPECT_EQ(bobJournal, (Lines{"replica Count 2 from 1 master"}));
  EXPECT_FALSE(bob.session.view(1001)->isMine());
  EXPECT_EQ(bob.session.view(1001)->ownerSeat(), 1);
}

}  // namespace
