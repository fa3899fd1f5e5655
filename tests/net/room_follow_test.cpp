// A room on another server node: the client follows the service's redirect to that node and
// asks again there, without the game hearing of it.
#include <gtest/gtest.h>

#include <functional>

#include "event_log.h"
#include "node_mesh.h"
#include "phones.h"
#include "platform/net/wire/join_failure.h"

namespace {

using namespace platform;
using nettest::EventLog;
using nettest::ManualClock;
using nettest::MeshTransport;
using nettest::NodeMesh;
using nettest::ScriptedNode;
using Lines = std::vector<std::string>;

const std::string kFront = "ws://a.example/rooms";  // sends every room on to kRooms
const std::string kRooms = "ws://b.example:8080/rooms";  // where the rooms live
// The code and then the library's own text for it, so rewording that message does not break the
// expectations.
const std::string kUnavailable =
    "joinFailed 8 " + std::string(joinFailureMessage(static_cast<int>(JoinFailure::Unavailable)));
const std::string kCreateUnavailable =
    "createFailed 8 " + std::string(joinFailureMessage(static_cast<int>(JoinFailure::Unavailable)));

// A phone whose transport looks its address up in the mesh, with the default client configuration.
// The client owns the transport; `link` borrows it, for breaking the link and for reading which
// addresses were opened.
struct MeshPhone {
  MeshPhone(NodeMesh& mesh, ManualClock& clock, std::string nick) : nickname(std::move(nick)) {
    auto transport = mesh.makeTransport();
    link = transport.get();
    client = std::make_unique<RoomClient>(std::move(transport), clock.fn());
    client->addListener(&events);
  }
  std::string nickname;
  MeshTransport* link;
  std::unique_ptr<RoomClient> client;
  EventLog events;
};

// The room node is a real in-process service; the front node is scripted.
class FollowTest : public ::testing::Test {
 protected:
  // The mesh stores pointers to both nodes, so a test can reroute an address later without
  // touching the nodes themselves.
  FollowTest() {
    mesh.route(kFront, front);
    mesh.route(kRooms, rooms);
  }
  MeshPhone& add(const std::string& nickname) {
    // Each phone sits on the heap, so references handed out earlier stay valid when the vector
    // grows.
    phones.push_back(std::make_unique<MeshPhone>(mesh, clock, nickname));
    return *phones.back();
  }
  // The default is generous because following a redirect takes several rounds: the answer at the
  // front, a new link, a new Hello, and the request again.
  void frames(int count = 10) {
    for (int i = 0; i < count; ++i) {
      for (auto& p : phones) p->client->poll();
      for (auto& p : phones) p->client->flush();
    }
  }
  void advance(std::int64_t ms, std::int64_t stepMs = 500) {
    while (ms > 0) {
      const std::int64_t step = std::min(ms, stepMs);
      clock.now += step;
      ms -= step;
      // The service ticks after the clock moves and before the phones poll, so each frame sees the
      // service at the new time.
      rooms.tick();
      frames(1);
    }
  }
  MeshPhone& connected(const std::string& nickname, const std::string& url) {
    MeshPhone& p = add(nickname);
    // EXPECT and not ASSERT, as ASSERT needs a function that returns void.
    EXPECT_TRUE(p.client->connect(url, "1.0", nickname));
    frames();
    return p;
  }
  // What the front node was asked, one word a record.
  Lines heardAtFront() const {
    // Other records, such as pings, are left out, so heartbeats do not disturb the comparison when
    // a test moves the clock.
    Lines out;
    for (const auto& r : front.heard) {
      if (std::holds_alternative<wire::Hello>(r)) out.push_back("hello");
      else if (std::holds_alternative<wire::CreateRoom>(r)) out.push_back("create");
      else if (std::holds_alternative<wire::JoinRoom>(r)) out.push_back("join");
      else if (std::holds_alternative<wire::RejoinRoom>(r)) out.push_back("rejoin");
      else if (std::holds_alternative<wire::LeaveRoom>(r)) out.push_back("leave");
    }
    return out;
  }

  // The order matters: members are destroyed from the bottom up, so the phones go first, while the
  // mesh, the nodes and the clock they point to still exist.
  ManualClock clock;
  LoopbackServer rooms{RoomServiceConfig{}, clock.fn()};
  ScriptedNode front = ScriptedNode::redirectingTo(kRooms);
  NodeMesh mesh;
  std::vector<std::unique_ptr<MeshPhone>> phones;
};

// Ann creates room 4321, Bob joins, both make an object, Ann calls and sets a property, Bob
// leaves; returns what each heard.
std::pair<Lines, Lines> playMatch(MeshPhone& ann, MeshPhone& bob, const std::function<void()>& frames) {
  ann.client->createRoom("4321", RoomOptions{4, true, true});
  frames();
  bob.client->joinRoom("4321");
  frames();
  ann.client->instantiate("Player", 0, 0, 0);
  bob.client->instantiate("Player", 0, 0, 0);
  frames();
  // 1001 is Ann's first object: 1000 times her seat, 1, plus 1. Bob's is 2001 by the same rule.
  // Ann has seat 1 because she creates the room, whatever order the phones connected in.
  ann.client->rpc(1001, "Deal", {std::int32_t{7}, std::string("hearts")}, RpcTarget::all());
  ann.client->setLocalProperty("player", std::string("P1"));
  frames();
  // Bob leaves while still holding an object, so the logs also cover how objects go away around a
  // leave.
  bob.client->leaveRoom();
  frames();
  return {ann.events.lines, bob.events.lines};
}

// Which of the two phones starts at the front node. Neither doing so would be the direct match
// that the test compares with.
struct Route {
  const char* name;
  bool annViaFront, bobViaFront;
};

class FollowRouteTest : public FollowTest, public ::testing::WithParamInterface<Route> {};

// The log of a direct match is the expected value for the redirected one, so an extra, missing or
// reordered event caused by the redirect shows up as a difference.
TEST_P(FollowRouteTest, PhonesSentOnHearWhatPhonesConnectedThereHear) {
  // The same match with both phones on the room node from the start, on a fresh mesh.
  std::pair<Lines, Lines> direct;
  {
    // Clock, service and mesh are separate from the fixture's, so room 4321 is still free there
    // and the fixture's room and connection counts start at zero.
    ManualClock c;
    LoopbackServer node{RoomServiceConfig{}, c.fn()};
    NodeMesh m;
    m.route(kRooms, node);
    MeshPhone ann(m, c, "Ann"), bob(m, c, "Bob");
    auto run = [&] {
      for (int i = 0; i < 6; ++i) {
        ann.client->poll(), bob.client->poll();
        ann.client->flush(), bob.client->flush();
      }
    };
    ann.client->connect(kRooms, "1.0", "Ann");
    bob.client->connect(kRooms, "1.0", "Bob");
    run();
    direct = playMatch(ann, bob, run);
    // Pinning one direct log in full keeps the comparison below from passing on two logs that are
    // equal but empty or cut short.
    ASSERT_EQ(direct.second, (Lines{"connected", "joined", "object+ 1001 Player by 1", "rpc 1001 Deal[7,'hearts'] from 1",
                                    "prop 1 player='P1'", "object- 1001", "object- 2001", "left"}));
  }

  const Route route = GetParam();
  MeshPhone& ann = connected("Ann", route.annViaFront ? kFront : kRooms);
  MeshPhone& bob = connected("Bob", route.bobViaFront ? kFront : kRooms);
  const auto followed = playMatch(ann, bob, [this] { frames(); });

  EXPECT_EQ(followed.first, direct.first);
  EXPECT_EQ(followed.second, direct.second);
  // With Ann sent on, her link opens the front and then the room node; connected directly, it
  // opens the room node once.
  EXPECT_EQ(ann.link->opened(), route.annViaFront ? (Lines{kFront, kRooms}) : (Lines{kRooms}));
  EXPECT_EQ(bob.link->opened(), route.bobViaFront ? (Lines{kFront, kRooms}) : (Lines{kRooms}));
  Lines asked;  // both phones connect first, then Ann creates and Bob joins
  if (route.annViaFront) asked.push_back("hello");
  if (route.bobViaFront) asked.push_back("hello");
  if (route.annViaFront) asked.push_back("create");
  if (route.bobViaFront) asked.push_back("join");
  EXPECT_EQ(heardAtFront(), asked) << "each request asked once at the front, then on the room's node";
  // A request carried out twice, or a link left behind, would raise these counts above one room
  // and two connections.
  EXPECT_EQ(rooms.service().roomCount(), 1u);
  EXPECT_EQ(rooms.service().connectionCount(), 2u) << "the front connections are closed, not kept";
  EXPECT_TRUE(ann.client->isConnected());
  EXPECT_TRUE(bob.client->isConnected());
}

// The name of each route becomes part of the test's name, where gtest accepts letters and digits
// but no spaces.
INSTANTIATE_TEST_SUITE_P(Routes, FollowRouteTest,
                         ::testing::Values(Route{"CreatorSentOn", true, false}, Route{"JoinerSentOn", false, true},
                                           Route{"BothSentOn", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowTest, RejoinIsFollowedAndALaterRejoinGoesStraightToTheRoomsNode) {
  // The shared address first leads to the room node itself (as a balancer might), later to a
  // node that does not hold the room.
  const std::string shared = "ws://play.example/rooms";
  // The mesh looks an address up when a link opens, so rerouting `shared` later leaves Ann's
  // present link alone and affects her next one.
  mesh.route(shared, rooms);
  MeshPhone& ann = connected("Ann", shared);
  MeshPhone& bob = connected("Bob", kFront);
  ann.client->createRoom("4321", RoomOptions{4, true, true});
  frames();
  bob.client->joinRoom("4321");
  frames();
  bob.client->instantiate("Player", 0, 0, 0);
  bob.client->setLocalProperty("player", std::string("P2"));
  frames();
  ASSERT_TRUE(bob.client->inRoom());
  // Cleared after the setup, so the lists below hold just what the break and the rejoin cause.
  ann.events.clear();
  bob.events.clear();

  // Bob joined through the front: his rejoin goes to the room's node, not to the front again.
  bob.link->breakLink();
  frames();
  ASSERT_TRUE(bob.client->reconnectAndRejoin());
  frames();
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected NetworkFailure", "connected", "joined"}));
  // The third entry is the rejoin. Had it started from the first address again, kFront would stand
  // there, followed by kRooms.
  EXPECT_EQ(bob.link->opened(), (Lines{kFront, kRooms, kRooms}));
  EXPECT_EQ(bob.client->localSeat(), 2);
  // The room kept his seat, so the object made before the break is still his, and so is the
  // property set then.
  EXPECT_TRUE(bob.client->isMine(2001));
  EXPECT_EQ(bob.client->localPlayer()->properties.at("player"), NetValue(std::string("P2")));

  // Ann's address now leads elsewhere: her rejoin is sent on, and she gets her seat back (the
  // master role went to Bob while she was away, as on one node).
  ann.events.clear();
  mesh.route(shared, front);
  ann.link->breakLink();
  frames();
  ASSERT_TRUE(ann.client->reconnectAndRejoin());
  frames();
  EXPECT_EQ(ann.events.lines, (Lines{"disconnected NetworkFailure", "connected", "joined", "master 2"}));
  // Her rejoin starts at the shared address, which is now the front, and the redirect takes it on
  // to kRooms.
  EXPECT_EQ(ann.link->opened(), (Lines{shared, shared, kRooms}));
  // The first pair is Bob's original join and the second is Ann's rejoin; Bob's own rejoin left no
  // trace here.
  EXPECT_EQ(heardAtFront(), (Lines{"hello", "join", "hello", "rejoin"}));
  EXPECT_TRUE(ann.client->inRoom());
  EXPECT_EQ(ann.client->localSeat(), 1);
  EXPECT_EQ(ann.client->masterSeat(), 2);
  EXPECT_EQ(ann.client->playerCount(), 2);
  EXPECT_EQ(rooms.service().memberCount(), 2u);

  // And the room works across both.
  ann.events.clear();
  bob.client->rpc(2001, "Put", {std::int32_t{3}}, RpcTarget::all());
  frames();
  EXPECT_EQ(ann.events.lines, (Lines{"rpc 2001 Put[3] from 2"}));
}

// A chain of scripted nodes, each sending the phone to the next; the last holds the room.
TEST_F(FollowTest, AtMostThreeHopsPerRequest) {
  struct Case {
    int hops;
    bool enters;
  };
  // One hop is the plain case, three is the last count that is followed, and four is the first
  // that is not.
  for (const Case c : {Case{1, true}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE("hops " + std::to_string(c.hops));
    NodeMesh chainMesh;
    ManualClock chainClock;
    LoopbackServer last{RoomServiceConfig{}, chainClock.fn()};
    std::vector<ScriptedNode> chain;
    // Needed for correctness: the mesh keeps a pointer to each element, and a vector that grew
    // would move them and leave those pointers dangling.
    chain.reserve(c.hops);
    Lines expectOpened;
    for (int i = 0; i < c.hops; ++i) {
      // With 3 hops, n0 sends to n1, n1 to n2, and n2 to kRooms. The last node in the chain is the
      // one that names the room's node.
      const std::string next = i + 1 < c.hops ? "ws://n" + std::to_string(i + 1) + ".example/rooms" : kRooms;
      chain.push_back(ScriptedNode::redirectingTo(next));
      const std::string here = "ws://n" + std::to_string(i) + ".example/rooms";
      chainMesh.route(here, chain.back());
      expectOpened.push_back(here);
    }
    chainMesh.route(kRooms, last);
    // With 4 hops the phone follows three redirects, from n0 to n3, and the one from n3 to kRooms
    // is refused. So kRooms is not opened, and the phone stays connected to n3.
    if (c.enters) expectOpened.push_back(kRooms);

    MeshPhone p(chainMesh, chainClock, "Ann");
    p.client->connect("ws://n0.example/rooms", "1.0", "Ann");
    for (int i = 0; i < 20; ++i) p.client->poll(), p.client->flush();
    p.client->createRoom("4321", RoomOptions{});
    for (int i = 0; i < 20; ++i) p.client->poll(), p.client->flush();

    EXPECT_EQ(p.link->opened(), expectOpened);
    EXPECT_EQ(p.events.lines, c.enters ? (Lines{"connected", "created", "joined"}) : (Lines{"connected", kCreateUnavailable}));
    EXPECT_EQ(p.client->inRoom(), c.enters);
    EXPECT_TRUE(p.client->isConnected()) << "refused, not cut off";
    EXPECT_EQ(last.service().roomCount(), c.enters ? 1u : 0u);

    // A new request starts its own count: the last node's redirect is followed this time.
    if (!c.enters) {
      p.events.clear();
      p.client->joinRoom("4321");
      for (int i = 0; i < 20; ++i) p.client->poll(), p.client->flush();
      // Code 2 comes from the room node itself, as the refused create made no room there. It shows
      // that the join arrived and was answered.
      EXPECT_EQ(p.events.lines, (Lines{"joinFailed 2 No room with this name exists"}));
      EXPECT_EQ(p.link->opened().back(), kRooms);
    }
  }
}

TEST_F(FollowTest, AnAddressThatIsNotARoomServiceEndsTheJoinWhereThePhoneIs) {
  const std::string longest = "ws://b.example:8080/" + std::string(wire::kMaxNodeUrlBytes - 20, 'r');
  ASSERT_EQ(longest.size(), wire::kMaxNodeUrlBytes);
  mesh.route(longest, rooms);
  struct Case {
    std::string url;
    bool followed;
  };
  const Case cases[] = {
      {longest, true},
      {"wss://b.example/rooms", true},  // followed; this mesh has no such node, so it fails there
      {"http://b.example/rooms", false},
      {"ws://", false},
      {"ws:///rooms", false},
      {"ws://b.example:99999/rooms", false},
      {"ws://b.example:80x/rooms", false},
      {"ws://user@b.example/rooms", false},
      {"ws://b example/rooms", false},
      {"ws://b.example/ro oms", false},
      {"ws://[::1/rooms", false},
      {"rooms", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("url '" + c.url + "'");
    ScriptedNode sender = ScriptedNode::redirectingTo(c.url);
    // Replaces the fixture's front for this case, so `front` hears nothing in this test.
    mesh.route(kFront, sender);
    MeshPhone& p = connected("Ann", kFront);
    p.client->joinRoom("4321");
    frames();
    if (c.url == longest) {
      EXPECT_EQ(p.link->opened(), (Lines{kFront, longest}));
      // The room node has no room 4321, so code 2 means the phone really asked there, at the
      // longest address allowed.
      EXPECT_EQ(p.events.lines, (Lines{"connected", "joinFailed 2 No room with this name exists"}));
    } else if (c.followed) {
      // The address was tried and refused the connection, so the phone opened the front a second
      // time to get back.
      EXPECT_EQ(p.link->opened(), (Lines{kFront, c.url, kFront}));
      EXPECT_EQ(p.events.lines, (Lines{"connected", kUnavailable}));
    } else {
      // A malformed address is turned down before any link is opened, so the phone never leaves
      // the front and needs no way back.
      EXPECT_EQ(p.link->opened(), (Lines{kFront}));
      EXPECT_EQ(p.events.lines, (Lines{"connected", kUnavailable}));
    }
    EXPECT_TRUE(p.client->isConnected());
    // The phone's link points at `sender`, so the phone has to go before this pass ends and
    // `sender` with it.
    phones.clear();
  }
}

TEST_F(FollowTest, RedirectsForNoPendingRequestAreIgnored) {
  using Answer = std::function<std::vector<wire::ServerRecord>(const wire::ClientRecord&)>;
  const auto elsewhere = [](wire::JoinOp op, std::string room) { return wire::RoomElsewhere{op, std::move(room), kRooms}; };
  struct Case {
    const char* name;
    Answer answer;
    Lines events;
  };
  const Case cases[] = {
      {"unasked, with the welcome",
       [&](const wire::ClientRecord& r) -> std::vector<wire::ServerRecord> {
         // The redirect travels in the same message as the welcome, before the phone has asked for
         // any room.
         if (std::holds_alternative<wire::Hello>(r)) return {wire::Welcome{}, elsewhere(wire::JoinOp::Join, "4321")};
         if (std::holds_alternative<wire::JoinRoom>(r)) return {wire::JoinFailed{wire::JoinOp::Join, 2}};
         return {};
       },
       {"connected", "joinFailed 2 No room with this name exists"}},
      {"for another operation or room",
       [&](const wire::ClientRecord& r) -> std::vector<wire::ServerRecord> {
         if (std::holds_alternative<wire::Hello>(r)) return {wire::Welcome{}};
         if (std::holds_alternative<wire::JoinRoom>(r)) {
           // The pending request is a join of 4321. The first two redirects differ in the
           // operation and the third in the room, so none fits. The failure that follows still has
           // to be reported, which shows that the request stayed pending.
           return {elsewhere(wire::JoinOp::Create, "4321"), elsewhere(wire::JoinOp::Rejoin, "4321"),
                   elsewhere(wire::JoinOp::Join, "9999"), wire::JoinFailed{wire::JoinOp::Join, 3}};
         }
         return {};
       },
       {"connected", "joinFailed 3 The room is full"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedNode node;
    node.answer = c.answer;
    mesh.route(kFront, node);
    MeshPhone& p = connected("Ann", kFront);
    p.client->joinRoom("4321");
    frames();
    EXPECT_EQ(p.events.lines, c.events);
    EXPECT_EQ(p.link->opened(), (Lines{kFront}));
    phones.clear();
  }
}

TEST_F(FollowTest, ARedirectForARequestGivenUpIsIgnored) {
  // The phone joins, gives up and joins the same room again in one frame; the answer to the
  // first join (to another node) comes only with the leave's. Only the second one is followed.
  const std::string stale = "ws://stale.example/rooms";
  mesh.route(stale, rooms);
  ScriptedNode slow = ScriptedNode::redirectingTo(kRooms);
  // A copy, taken before `answer` is replaced; calling slow.answer from the new function would
  // recurse without end.
  const auto redirect = slow.answer;
  int joins = 0;
  std::vector<wire::ServerRecord> held;
  slow.answer = [&](const wire::ClientRecord& r) -> std::vector<wire::ServerRecord> {
    // The count goes up for joins alone, because && stops at other records. The first join finds 0
    // and is held back; the second finds 1 and falls through to the normal redirect.
    if (std::holds_alternative<wire::JoinRoom>(r) && joins++ == 0) {
      // The stale address leads to the same room service, so following it would produce no
      // connection error. The list of opened addresses is what gives it away.
      held = {wire::RoomElsewhere{wire::JoinOp::Join, "4321", stale}};
      return {};
    }
    if (std::holds_alternative<wire::LeaveRoom>(r)) {
      held.push_back(wire::LeftRoom{});
      // The held redirect comes before the leave's answer, so it arrives while the phone has
      // already given up the join it belongs to.
      return held;
    }
    return redirect(r);
  };
  mesh.route(kFront, slow);
  MeshPhone& p = connected("Ann", kFront);
  // No poll or flush comes between the three calls, so the phone makes the second join before it
  // has heard anything about the first.
  EXPECT_TRUE(p.client->joinRoom("4321"));
  EXPECT_TRUE(p.client->leaveRoom());
  EXPECT_TRUE(p.client->joinRoom("4321"));
  frames();
  EXPECT_EQ(p.events.lines, (Lines{"connected", "left", "joinFailed 2 No room with this name exists"}));
  EXPECT_EQ(p.link->opened(), (Lines{kFront, kRooms}));
  EXPECT_TRUE(p.client->isConnected());
}

TEST_F(FollowTest, WhatTheNodeLeftSendsAfterItsRedirectIsDropped) {
  MeshPhone& ann = connected("Ann", kRooms);
  ann.client->createRoom("4321", RoomOptions{});
  frames();
  ScriptedNode noisy = ScriptedNode::redirectingTo(kRooms);
  const auto redirect = noisy.answer;
  noisy.answer = [&](const wire::ClientRecord& r) -> std::vector<wire::ServerRecord> {
    auto out = redirect(r);
    // Both answers belong to one request, so send() packs them into one message and the failure
    // sits right behind the redirect.
    if (std::holds_alternative<wire::JoinRoom>(r)) out.push_back(wire::JoinFailed{wire::JoinOp::Join, 3});
    return out;
  };
  mesh.route(kFront, noisy);
  MeshPhone& bob = connected("Bob", kFront);
  bob.client->joinRoom("4321");
  frames();
  // If the late failure were heard, "joinFailed 3" would show up here although Bob did get into
  // the room.
  EXPECT_EQ(bob.events.lines, (Lines{"connected", "joined"}));
  EXPECT_EQ(bob.client->playerCount(), 2);
}

struct Unreachable {
  const char* name;
  ScriptedNode::Kind kind;  // Answers: nothing listens at the address
  bool create;
};

class FollowUnreachableTest : public FollowTest, public ::testing::WithParamInterface<Unreachable> {};

TEST_P(FollowUnreachableTest, TheRequestFailsAndThePhoneGoesBackConnected) {
  const Unreachable u = GetParam();
  ScriptedNode broken;
  broken.kind = u.kind;
  // With the route gone the open itself is refused; the other kinds put a node there that hangs or
  // closes on Hello.
  if (u.kind == ScriptedNode::Kind::Answers) mesh.unroute(kRooms);
  else mesh.route(kRooms, broken);

  MeshPhone& p = connected("Ann", kFront);
  if (u.create) p.client->createRoom("4321", RoomOptions{});
  else p.client->joinRoom("4321");
  frames();
  if (u.kind == ScriptedNode::Kind::NeverOpens) {
    EXPECT_EQ(p.events.lines, (Lines{"connected"})) << "still waiting for the other node";
    // A hanging connection gives no event, so the clock has to pass the client's connect timeout,
    // with 500 ms to spare, before the phone turns back.
    advance(RoomClientConfig{}.connectTimeoutMs + 500);
    frames();
  }
  EXPECT_EQ(p.events.lines, (Lines{"connected", u.create ? kCreateUnavailable : kUnavailable}));
  EXPECT_TRUE(p.client->isConnected());
  // Changing links on the way there and back must not count as a disconnect, or a game that reads
  // the cause would see one.
  EXPECT_EQ(p.client->lastDisconnectCause(), DisconnectCause::None);
  EXPECT_EQ(p.link->opened(), (Lines{kFront, kRooms, kFront}));
  // The second hello is the return. No request follows it, as the failed one has already been
  // reported to the game.
  EXPECT_EQ(heardAtFront(), (Lines{"hello", u.create ? "create" : "join", "hello"})) << "back, asking nothing";

  // Once the room's node is back, the next request reaches it from here.
  mesh.route(kRooms, rooms);
  p.events.clear();
  ASSERT_TRUE(p.client->createRoom("4321", RoomOptions{}));
  frames();
  EXPECT_EQ(p.events.lines, (Lines{"created", "joined"}));
  EXPECT_EQ(p.link->opened().back(), kRooms);
}

INSTANTIATE_TEST_SUITE_P(Nodes, FollowUnreachableTest,
                         ::testing::Values(Unreachable{"RefusedJoin", ScriptedNode::Kind::Answers, false},
                                           Unreachable{"RefusedCreate", ScriptedNode::Kind::Answers, true},
                                           Unreachable{"SilentJoin", ScriptedNode::Kind::NeverOpens, false},
                                           Unreachable{"ClosingCreate", ScriptedNode::Kind::ClosesOnHello, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowTest, ARequestMadeInsideTheFailureGoesOutOnceBack) {
  mesh.unroute(kRooms);
  MeshPhone& p = connected("Ann", kFront);
  struct Retry : platform::RoomListener {
    RoomClient* client = nullptr;
    int tries = 0;
    void onJoinRoomFailed(int, const std::string&) override {
      // Retries once. With the room node gone each retry fails too, so an unlimited one would
      // bounce between the nodes until the frames ran out.
      if (tries++ == 0) client->joinRoom("5555");
    }
  } retry;
  retry.client = p.client.get();
  p.client->addListener(&retry);
  p.client->joinRoom("4321");
  frames();
  // Hello and the join of 4321, hello on the way back with the join of 5555 behind it, then hello
  // again after that one fails as well.
  EXPECT_EQ(heardAtFront(), (Lines{"hello", "join", "hello", "join", "hello"}));
  EXPECT_EQ(p.events.lines, (Lines{"connected", kUnavailable, kUnavailable}));
  EXPECT_EQ(p.link->opened(), (Lines{kFront, kRooms, kFront, kRooms, kFront}));
  EXPECT_TRUE(p.client->isConnected());
  // `retry` is local while the client lives on in the fixture, so it must be taken off before it
  // goes out of scope.
  p.client->removeListener(&retry);
}

TEST_F(FollowTest, DisconnectingOnTheWayEndsAsADisconnectOnly) {
  ScriptedNode silent;
  silent.kind = ScriptedNode::Kind::NeverOpens;
  mesh.route(kRooms, silent);
  MeshPhone& p = connected("Ann", kFront);
  p.client->joinRoom("4321");
  frames();
  p.client->disconnect();
  // Runs past the moment when the hanging connection would have timed out. A request still alive
  // after the disconnect would then report a failure or reopen the front.
  advance(RoomClientConfig{}.connectTimeoutMs + 500);
  EXPECT_EQ(p.events.lines, (Lines{"connected", "disconnected ClientDisconnect"}));
  EXPECT_EQ(p.link->opened(), (Lines{kFront, kRooms}));
  EXPECT_FALSE(p.client->isConnected());
}

TEST_F(FollowTest, ALinkLostOnTheRoomsNodeIsALostConnection) {
  MeshPhone& p = connected("Ann", kFront);
  p.client->createRoom("4321", RoomOptions{});
  frames();
  ASSERT_EQ(p.events.lines, (Lines{"connected", "created", "joined"}));
  // This works because the phone is on an in-process node by now; breakLink() does nothing on a
  // link to a scripted one.
  p.link->breakLink();
  frames();
  EXPECT_EQ(p.events.lines, (Lines{"connected", "created", "joined", "disconnected NetworkFailure"}));
  EXPECT_FALSE(p.client->isConnected());
  // With the create finished, the way back no longer applies: the same loss during a redirect
  // would have led to the front, but here it ends the connection.
  EXPECT_EQ(p.link->opened(), (Lines{kFront, kRooms})) << "no going back to the front for a lost room link";
}

}  // namespace
