// Rooms shared by several nodes through a room directory: a create claims its number there, a
// join of a room this node does not have asks where it lives, and the client is sent on to the
// node that holds it. The directory here is a fake that writes down each question and answers
// when the test says, through the same post-and-deliver path the server's workers use.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/room_core/room_service.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;
using Kind = DirectoryAnswer::Kind;

// Well formed, so an answer naming it is passed on to the client; addresses that must not be
// passed on have a test of their own.
const std::string kOtherNode = "ws://10.0.0.2:8080/rooms";

// Neither claim nor find replies from inside the call: each only stores the Reply, so a test
// decides how long a connection waits and in which order questions are settled. Questions keep the
// order they were asked in, which is why the tests can name them by index.
struct FakeDirectory : RoomDirectory {
  struct Question {
    bool claim = false;
    std::string key, address;
    Reply reply;
  };
  std::vector<Question> questions;
  // Keys given back and addresses reported, in call order and with repeats kept, so comparing the
  // whole vector also catches a second release of the same key.
  std::vector<std::string> released, failedJoins;

  void claim(const std::string& key, const std::string& address, Reply reply) override {
    questions.push_back({true, key, address, std::move(reply)});
  }
  void find(const std::string& key, const std::string& address, Reply reply) override {
    questions.push_back({false, key, address, std::move(reply)});
  }
  void release(const std::string& key) override { released.push_back(key); }
  void countFailedJoin(const std::string& address) override { failedJoins.push_back(address); }
  // Answers question `i` (each exactly once), as the directory's own thread would.
  void answer(std::size_t i, DirectoryAnswer a) {
    // An ASSERT here ends only this function, so the calling test records the failure and carries
    // on without an answer having been posted.
    ASSERT_LT(i, questions.size());
    ASSERT_TRUE(questions[i].reply) << "question " << i << " answered twice";
    Reply reply = std::move(questions[i].reply);
    // A moved-from callable need not be empty, so the slot is cleared by hand; otherwise the check
    // above could miss a second answer to the same question.
    questions[i].reply = nullptr;
    reply(std::move(a));
  }
};

// Picks the shard from the last character of the key, which is the last digit of the room's
// number. With three shards a key ending in 41 gives 1, 52 gives 2 and 40 gives 0; an empty key or
// one ending in something else goes to shard 0. The count must be above zero.
int ownerByLastDigit(const std::string& key, int count) {
  const char last = key.empty() ? '0' : key.back();
  return (last >= '0' && last <= '9' ? last - '0' : 0) % count;
}

// One node's room services (one, or several shards) with one directory; a client keeps its
// number wherever it moves. Answers the directory gives are posted and handed to the service
// that asked only when deliver() runs, as a worker's mailbox does.
class Directory : public ::testing::Test {
 protected:
  // There is one of these per shard, because a connection id names a client only together with the
  // shard that gave it.
  struct Output : ServiceOutput {
    Directory* test = nullptr;
    int shard = 0;
    void sendMessage(ConnectionId id, const Bytes& m) override {
      const int client = test->clientAt(shard, id);
      // The tests about closed connections lean on this line: whatever a service sends to a client
      // after its close is noted fails the running test, even if the test never looks at what was
      // heard.
      EXPECT_EQ(test->closeReason.count(client), 0u) << "sent to after it closed";
      std::vector<ServerRecord> records;
      ASSERT_EQ(WireCodec::decode(m.data(), m.size(), records), DecodeError::None);
      for (auto& r : records) test->heard[client].push_back(std::move(r));
    }
    void closeConnection(ConnectionId id, CloseCode, const std::string& reason) override {
      // Only the reason is noted. The client's entry in the where map stays, so a later send to it
      // is still traced to the right client and reported.
      test->closeReason[test->clientAt(shard, id)] = reason;
    }
  };
  struct Where {
    int shard = 0;
    ConnectionId id = 0;
  };
  struct Posted {
    int shard = 0;
    std::uint64_t question = 0;
    DirectoryAnswer answer;
  };

  // Must run before any client is opened. The AddressLimits object is made once and handed to all
  // the shards, so that what is counted per address is counted over all of them and not shard by
  // shard.
  void start(int count = 1, RoomServiceConfig config = base()) {
    const auto addresses = std::make_shared<AddressLimits>(config);
    for (int i = 0; i < count; ++i) {
      auto out = std::make_unique<Output>();
      out->test = this;
      out->shard = i;
      // The service goes on using this output after start returns. It sits on the heap, so moving
      // its unique_ptr into the outputs vector, or that vector growing, does not change its
      // address.
      services.push_back(std::make_unique<RoomService>(config, *out));
      RoomService& s = *services.back();
      // A single service is left unsharded and so gets neither an owner function nor the shared
      // limits. The count is captured by value because the function is called long after start has
      // returned.
      if (count > 1) s.setShard(i, count, [count](const std::string& key) { return ownerByLastDigit(key, count); }, addresses);
      // The callback only queues the answer with its shard and question number. Calling the
      // service from here would handle the answer inside the directory's call, which is not the
      // path the tests mean to follow.
      s.setDirectory(&directory, [this, i](std::uint64_t q, DirectoryAnswer a) { posted.push_back({i, q, std::move(a)}); });
      outputs.push_back(std::move(out));
    }
  }
  static RoomServiceConfig base() {
    RoomServiceConfig c;
    c.failedJoinBurst = 1;  // one failed attempt spends a connection's budget: easy to see
    // At this rate an attempt takes about 1000 seconds to come back, far longer than any test here
    // moves the clock, so a spent budget stays spent.
    c.failedJoinsPerSecond = 0.001;
    return c;
  }
  static std::string key(const std::string& name) { return RoomService::roomKey("1.0", name); }

  // Entries are never removed from the map, and the lowest client number that matches wins, so the
  // result is right only as long as a service does not hand out an old id again.
  int clientAt(int shard, ConnectionId id) const {
    for (const auto& [client, w] : where) {
      if (w.shard == shard && w.id == id) return client;
    }
    ADD_FAILURE() << "no client on " << shard << "/" << id;
    return -1;
  }
  // Clients opened without an address share the default one, so limits kept per address count them
  // together. A test that wants them apart has to pass different addresses.
  int open(int shard = 0, const std::string& address = "192.0.2.1") {
    const ConnectionId id = services[static_cast<std::size_t>(shard)]->open(now, address);
    EXPECT_NE(id, 0u);
    const int client = ++clients;
    where[client] = {shard, id};
    return client;
  }
  // The shard is looked up on every call, since a client may have moved to another service since
  // its last message.
  RoomService& serviceOf(int client) { return *services[static_cast<std::size_t>(where[client].shard)]; }
  // All the records travel as one message, which matters where messages are counted rather than
  // records. The settle call afterwards means moves are finished and output is collected before
  // the test checks anything.
  void send(int client, const std::vector<ClientRecord>& records) {
    const Bytes m = nettest::clientMessage(records);
    serviceOf(client).receive(where[client].id, m.data(), m.size(), now);
    settle();
  }
  void lose(int client) {
    serviceOf(client).closed(where[client].id, now);
    // Marked after the service is told but before settle flushes, so anything still flushed to the
    // lost client fails in sendMessage.
    closeReason[client] = "lost";
    settle();
  }
  // Does not move the clock; a test advances now first and then ticks.
  void tick() {
    for (auto& s : services) s->tick(now);
    settle();
  }
  // Hands the posted answers to the services that asked, and any moves that follow.
  void deliver() {
    std::vector<Posted> batch;
    // The queue is emptied before any answer is handled, so an answer posted meanwhile would wait
    // for the next deliver and could not upset this loop.
    batch.swap(posted);
    for (auto& p : batch) {
      services[static_cast<std::size_t>(p.shard)]->answered(p.question, std::move(p.answer), now);
      settle();
    }
  }
  // Answers and delivers in one step. A test that wants to look at the posted answer first calls
  // the directory's answer and then deliver itself.
  void reply(std::size_t question, DirectoryAnswer a) {
    directory.answer(question, std::move(a));
    deliver();
  }
  // Carries connections between shards until none wants to move, then flushes. One pass is not
  // enough: a client going from shard 1 to shard 0 arrives after shard 0 was looked at, and the
  // records it still carries may send it on again.
  void settle() {
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t from = 0; from < services.size(); ++from) {
        for (auto& t : services[from]->takeTransfers()) {
          moved = true;
          // The transfer carries the id the old service gave, so the client has to be found before
          // its entry is overwritten with the new shard and id.
          const int client = clientAt(static_cast<int>(from), t.id);
          RoomService& target = *services[static_cast<std::size_t>(t.shard)];
          where[client] = {t.shard, target.accept(std::move(t), now)};
          // Resuming comes after the map is updated, because the records handled now may produce
          // output under the new id, and clientAt must already know it.
          target.resume(where[client].id, now);
        }
      }
    }
    for (auto& s : services) s->flush();
  }
  // The kinds of record the client heard, in order, by their names in the variant.
  std::vector<std::size_t> kinds(int client) {
    std::vector<std::size_t> out;
    for (const auto& r : heard[client]) out.push_back(r.index());
    return out;
  }
  template <class R>
  std::vector<R> all(int client) {
    std::vector<R> out;
    for (const auto& r : heard[client]) {
      if (const R* x = std::get_if<R>(&r)) out.push_back(*x);
    }
    return out;
  }
  template <class R>
  static std::size_t kind() {
    // The index comes from a default-made record, so the tests need not know the order of the
    // variant's types.
    return ServerRecord(R{}).index();
  }
  std::size_t roomCount() {
    std::size_t n = 0;
    for (auto& s : services) n += s->roomCount();
    return n;
  }
  // A client in the lobby of shard 0.
  int lobby(const std::string& nick = "Ann", const std::string& address = "192.0.2.1") {
    const int c = open(0, address);
    send(c, {Hello{"1.0", nick}});
    return c;
  }
  // A room created here through a claim the directory grants; returns its creator.
  int hostRoom(const std::string& name, const std::string& nick = "Ann", std::uint8_t maxPlayers = 5) {
    // The host gets an address of its own, so that what is counted against it stays apart from
    // guests on the default address.
    const int c = lobby(nick, "198.51.100.9");
    send(c, {CreateRoom{name, maxPlayers, true, true}});
    EXPECT_TRUE(directory.questions.back().claim);
    reply(directory.questions.size() - 1, DirectoryAnswer::here());
    EXPECT_EQ(all<RoomEntered>(c).size(), 1u);
    return c;
  }
  // Whether the client's own failed-attempt budget is spent: a join now is refused at once.
  bool budgetSpent(int client) {
    // Sends a real join for a room that must not exist here. If the budget is not spent, that join
    // becomes a new question and the client is left waiting on it, so call this last for a client.
    const std::size_t asked = directory.questions.size();
    const std::size_t failed = all<JoinFailed>(client).size();
    send(client, {JoinRoom{"77777"}});
    // The checks run left to right: the last failure is read only once the count has grown by one,
    // so the list cannot be empty there.
    const bool refusedAtOnce = directory.questions.size() == asked && all<JoinFailed>(client).size() == failed + 1 &&
                               all<JoinFailed>(client).back().code == static_cast<std::uint8_t>(JoinFailure::TooManyAttempts);
    return refusedAtOnce;
  }

  std::int64_t now = 1000;
  FakeDirectory directory;
  std::vector<Posted> posted;
  std::vector<std::unique_ptr<Output>> outputs;
  // Declared after the directory and the outputs, so the services are destroyed first, while the
  // objects they point to still exist.
  std::vector<std::unique_ptr<RoomService>> services;
  std::map<int, Where> where;
  std::map<int, std::vector<ServerRecord>> heard;
  // Having an entry at all is what marks a client as closed; tests use count for that, because
  // indexing would add an empty one.
  std::map<int, std::string> closeReason;
  int clients = 0;
};

std::uint8_t code(JoinFailure f) { return static_cast<std::uint8_t>(f); }

TEST_F(Directory, EachAnswerToACreateJoinOrRejoin) {
  struct Case {
    const char* name;
    JoinOp op;
    DirectoryAnswer answer;
    // What the client hears: entered (created) or sent elsewhere, else this failure.
    bool entered = false, elsewhere = false;
    JoinFailure failure = JoinFailure::NoSuchRoom;
    bool countedOverNodes = false;  // countFailedJoin called
    bool spent = false;             // its own failed-attempt budget went
  };
  // The last two columns follow a pattern. A room the directory places here but which is gone
  // counts over the nodes and spends the connection's budget. A refusal for a taken or unknown
  // number spends the budget but is not reported back to the directory. Too many attempts,
  // unavailable and elsewhere cost neither.
  const std::vector<Case> cases = {
      {"create here", JoinOp::Create, DirectoryAnswer::here(), true},
      {"create elsewhere", JoinOp::Create, DirectoryAnswer::elsewhere(kOtherNode), false, true},
      {"create taken", JoinOp::Create, DirectoryAnswer::refused(JoinFailure::NameTaken), false, false,
       JoinFailure::NameTaken, false, true},
      {"create too many", JoinOp::Create, DirectoryAnswer::refused(JoinFailure::TooManyAttempts), false, false,
       JoinFailure::TooManyAttempts},
      {"create unavailable", JoinOp::Create, DirectoryAnswer::refused(JoinFailure::Unavailable), false, false,
       JoinFailure::Unavailable},
      {"join here but gone", JoinOp::Join, DirectoryAnswer::here(), false, false, JoinFailure::NoSuchRoom, true, true},
      {"join elsewhere", JoinOp::Join, DirectoryAnswer::elsewhere(kOtherNode), false, true},
      {"join nobody's", JoinOp::Join, DirectoryAnswer::refused(JoinFailure::NoSuchRoom), false, false,
       JoinFailure::NoSuchRoom, false, true},
      {"join too many", JoinOp::Join, DirectoryAnswer::refused(JoinFailure::TooManyAttempts), false, false,
       JoinFailure::TooManyAttempts},
      {"join unavailable", JoinOp::Join, DirectoryAnswer::refused(JoinFailure::Unavailable), false, false,
       JoinFailure::Unavailable},
      {"rejoin here but gone", JoinOp::Rejoin, DirectoryAnswer::here(), false, false, JoinFailure::RejoinRefused, true,
       true},
      {"rejoin elsewhere", JoinOp::Rejoin, DirectoryAnswer::elsewhere("wss://node-3.example:8443/rooms"), false, true},
      {"rejoin nobody's", JoinOp::Rejoin, DirectoryAnswer::refused(JoinFailure::NoSuchRoom), false, false,
       JoinFailure::NoSuchRoom, false, true},
      {"rejoin unavailable", JoinOp::Rejoin, DirectoryAnswer::refused(JoinFailure::Unavailable), false, false,
       JoinFailure::Unavailable},
  };
  start();
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // Assigned in place, because the service keeps the pointer it got in start. This also drops
    // the question a budget probe in the case before may have left unanswered.
    directory = FakeDirectory{};
    const int c = lobby();
    // The client number makes the name new for each case, as in 48211 for client 1, so no case
    // meets a claim or room left by another.
    const std::string name = "4821" + std::to_string(c);
    ClientRecord ask = JoinRoom{name};
    if (t.op == JoinOp::Create) ask = CreateRoom{name, 4, true, true};
    if (t.op == JoinOp::Rejoin) ask = RejoinRoom{name, RejoinToken{7, 7, 7}};
    send(c, {ask});
    ASSERT_EQ(directory.questions.size(), 1u);
    EXPECT_EQ(directory.questions[0].claim, t.op == JoinOp::Create);
    EXPECT_EQ(directory.questions[0].key, key(name));
    EXPECT_EQ(directory.questions[0].address, "192.0.2.1");
    EXPECT_EQ(kinds(c), std::vector<std::size_t>{kind<Welcome>()}) << "nothing before the answer";

    const std::size_t roomsBefore = roomCount();
    reply(0, t.answer);
    if (t.entered) {
      ASSERT_EQ(all<RoomEntered>(c).size(), 1u);
      EXPECT_TRUE(all<RoomEntered>(c)[0].created);
      EXPECT_EQ(all<RoomEntered>(c)[0].maxPlayers, 4);
      EXPECT_EQ(roomCount(), roomsBefore + 1);
      // She is the only player, so leaving ends the room, and that must give the number back
      // exactly once.
      send(c, {LeaveRoom{}});
      EXPECT_EQ(directory.released, std::vector<std::string>{key(name)}) << "the room ended";
    } else if (t.elsewhere) {
      ASSERT_EQ(all<RoomElsewhere>(c).size(), 1u);
      EXPECT_EQ(all<RoomElsewhere>(c)[0], (RoomElsewhere{t.op, name, t.answer.nodeUrl}));
      EXPECT_EQ(roomCount(), roomsBefore);
    } else {
      ASSERT_EQ(all<JoinFailed>(c).size(), 1u);
      EXPECT_EQ(all<JoinFailed>(c)[0], (JoinFailed{t.op, code(t.failure)}));
      EXPECT_EQ(roomCount(), roomsBefore);
    }
    EXPECT_EQ(directory.failedJoins.size(), t.countedOverNodes ? 1u : 0u);
    EXPECT_TRUE(directory.released.empty() || t.entered) << "only a room that ended gives its number back";
    // Comes last because the probe itself may add a question and a failure, which would spoil the
    // counts checked above.
    EXPECT_EQ(budgetSpent(c), t.spent);
  }
}

TEST_F(Directory, ANodeAddressThatIsNotARoomAddressIsNotPassedOn) {
  start();
  // In order: nothing, a wrong scheme, no host, a space, a line break, and an address that is five
  // bytes over the limit because the scheme is added to a host already as long as the limit.
  const std::vector<std::string> bad = {"", "http://10.0.0.2/rooms", "ws://", "ws://a b/rooms", "ws://x/\n",
                                        "ws://" + std::string(kMaxNodeUrlBytes, 'h')};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const int c = lobby();
    send(c, {JoinRoom{"5000" + std::to_string(i)}});
    reply(directory.questions.size() - 1, DirectoryAnswer::elsewhere(bad[i]));
    EXPECT_TRUE(all<RoomElsewhere>(c).empty()) << i;
    ASSERT_EQ(all<JoinFailed>(c).size(), 1u) << i;
    EXPECT_EQ(all<JoinFailed>(c)[0].code, code(JoinFailure::Unavailable)) << i;
  }
  const int c = lobby();
  // The scheme takes six bytes, so the whole address is exactly as long as allowed and must pass
  // unchanged.
  const std::string longest = "wss://" + std::string(kMaxNodeUrlBytes - 6, 'h');
  send(c, {JoinRoom{"50009"}});
  reply(directory.questions.size() - 1, DirectoryAnswer::elsewhere(longest));
  ASSERT_EQ(all<RoomElsewhere>(c).size(), 1u);
  EXPECT_EQ(all<RoomElsewhere>(c)[0].url, longest);
}

TEST_F(Directory, WhatCameAfterTheQuestionIsHandledAfterTheAnswerInOrder) {
  start();
  const int ann = open();
  // The rest of the message, then two more messages, one with another join, while the claim is out.
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"31", 5, true, true}, SetProperty{"hat", std::int32_t{3}}, Ping{}});
  send(ann, {Ping{}, LeaveRoom{}});
  send(ann, {JoinRoom{"32"}, SetNickname{"Anna"}, Ping{}});
  EXPECT_EQ(kinds(ann), std::vector<std::size_t>{kind<Welcome>()});
  ASSERT_EQ(directory.questions.size(), 1u) << "the later join waits its turn";

  reply(0, DirectoryAnswer::here());
  // The first Pong answers the Ping sent along with the create, the second the one in the next
  // message, and only then does she leave. The property change adds no record of its own to this
  // list.
  const std::vector<std::size_t> afterClaim = {kind<Welcome>(),       kind<RoomEntered>(), kind<PlayerPresent>(),
                                               kind<RoomReady>(),     kind<Pong>(),        kind<Pong>(),
                                               kind<LeftRoom>()};
  EXPECT_EQ(kinds(ann), afterClaim);
  EXPECT_EQ(directory.released, std::vector<std::string>{key("31")}) << "she left: the room ended";
  ASSERT_EQ(directory.questions.size(), 2u) << "now the join asks";
  EXPECT_FALSE(directory.questions[1].claim);
  EXPECT_EQ(directory.questions[1].key, key("32"));

  // More while the second question is out; the answer sends her on, the rest follows it.
  send(ann, {Ping{}});
  reply(1, DirectoryAnswer::elsewhere(kOtherNode));
  std::vector<std::size_t> everything = afterClaim;
  // The first Pong belongs to the message that held the join, the second to the Ping sent while
  // that question was out.
  for (std::size_t k : {kind<RoomElsewhere>(), kind<Pong>(), kind<Pong>()}) everything.push_back(k);
  EXPECT_EQ(kinds(ann), everything);
  EXPECT_EQ(serviceOf(ann).questionCount(), 0u);
}

TEST_F(Directory, HeartbeatsKeepAWaitingConnectionAndWhatItMaySendIsBounded) {
  RoomServiceConfig config = base();
  config.idleTimeoutMs = 5000;
  // Leaves room for the seven heartbeats of the first part, which wait as records too, while a
  // burst of eleven goes over.
  config.maxWaitingRecords = 10;
  start(1, config);
  const int ann = lobby();
  send(ann, {CreateRoom{"61", 5, true, true}});
  // Twenty seconds with no answer, a heartbeat every three: still there.
  for (int i = 0; i < 7; ++i) {
    now += 3000;
    send(ann, {Ping{}});
    tick();
  }
  EXPECT_EQ(closeReason.count(ann), 0u);
  reply(0, DirectoryAnswer::here());
  EXPECT_EQ(all<Pong>(ann).size(), 7u);
  EXPECT_EQ(all<RoomEntered>(ann).size(), 1u);

  // Past the records a waiting connection may send, it is dropped, and its claim given back.
  const int bob = lobby("Bob");
  send(bob, {CreateRoom{"62", 5, true, true}});
  // Ten records in a single message reach the limit exactly, so it is records and not messages
  // that are counted, and the create being waited on is not one of them.
  send(bob, std::vector<ClientRecord>(10, Ping{}));
  EXPECT_EQ(closeReason.count(bob), 0u) << "ten may wait";
  send(bob, {Ping{}});
  EXPECT_EQ(closeReason[bob], "too much sent while waiting for a room");
  // The grant arrives after Bob is gone. Without the release the number would stay claimed with no
  // room behind it; the one room left is Ann's.
  reply(1, DirectoryAnswer::here());
  EXPECT_EQ(directory.released, std::vector<std::string>{key("62")});
  EXPECT_EQ(roomCount(), 1u);
}

TEST_F(Directory, TheMessageRateHoldsWhileAConnectionWaits) {
  RoomServiceConfig config = base();
  // The first message holds two records but costs one, the Ping after it costs the second, and the
  // next goes over. The clock stands still, so nothing is refilled in between.
  config.messageBurst = 2;
  config.messagesPerSecond = 0.001;
  start(1, config);
  const int cem = open();
  send(cem, {Hello{"1.0", "Cem"}, JoinRoom{"63"}});
  send(cem, {Ping{}});
  EXPECT_EQ(closeReason.count(cem), 0u);
  send(cem, {Ping{}});
  EXPECT_EQ(closeReason[cem], "rate limit exceeded");
}

TEST_F(Directory, AConnectionThatGoesWhileItWaitsGetsNoAnswerAndItsClaimIsGivenBack) {
  struct Case {
    const char* name;
    bool claim;
    DirectoryAnswer answer;
    bool byTimeout;
    bool released;
  };
  // Only a claim that was granted here leaves something to give back. A find takes no number, and
  // a claim refused or placed elsewhere never gave this node one.
  const std::vector<Case> cases = {
      {"claim granted, lost", true, DirectoryAnswer::here(), false, true},
      {"claim granted, timed out", true, DirectoryAnswer::here(), true, true},
      {"claim elsewhere, lost", true, DirectoryAnswer::elsewhere(kOtherNode), false, false},
      {"claim refused, lost", true, DirectoryAnswer::refused(JoinFailure::NameTaken), false, false},
      {"find, lost", false, DirectoryAnswer::here(), false, false},
      {"find elsewhere, timed out", false, DirectoryAnswer::elsewhere(kOtherNode), true, false},
  };
  start();
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    directory = FakeDirectory{};
    const int c = lobby();
    const std::string name = "7100" + std::to_string(c);
    send(c, {t.claim ? ClientRecord{CreateRoom{name, 5, true, true}} : ClientRecord{JoinRoom{name}}});
    if (t.byTimeout) {
      // With no heartbeat sent, 20 seconds is past the configured idle timeout, so here the
      // service itself closes the connection instead of being told it was lost.
      now += 20000;
      tick();
      EXPECT_EQ(closeReason[c], "heartbeat timeout");
    } else {
      lose(c);
    }
    const std::size_t heardBefore = heard[c].size();
    reply(0, t.answer);  // the fixture fails on anything sent to it now
    EXPECT_EQ(heard[c].size(), heardBefore);
    EXPECT_EQ(directory.released, t.released ? std::vector<std::string>{key(name)} : std::vector<std::string>{});
    EXPECT_EQ(roomCount(), 0u);
    EXPECT_EQ(services[0]->questionCount(), 0u);
    EXPECT_EQ(services[0]->connectionCount(), 0u);
  }
}

TEST_F(Directory, RefusalsHereCountOverTheNodesAndJoinsHereAskNothing) {
  start();
  // Two seats, so Ann and Bob fill the room and the next join is refused as full.
  const int ann = hostRoom("81", "Ann", 2);
  const RejoinToken annToken = all<RoomEntered>(ann)[0].token;
  const int bob = lobby("Bob", "203.0.113.4");
  send(bob, {JoinRoom{"81"}});
  EXPECT_EQ(all<RoomEntered>(bob).size(), 1u);
  const std::size_t asked = directory.questions.size();

  struct Case {
    const char* name;
    std::vector<ClientRecord> records;
    JoinFailure failure;
  };
  const std::vector<Case> cases = {
      {"full", {JoinRoom{"81"}}, JoinFailure::RoomFull},
      {"wrong token", {RejoinRoom{"81", RejoinToken{1, 2, 3}}}, JoinFailure::RejoinRefused},
      {"taken here", {CreateRoom{"81", 5, true, true}}, JoinFailure::NameTaken},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    directory.failedJoins.clear();
    // Each case needs a fresh connection, since one failed attempt uses up the whole budget set in
    // base.
    const int c = lobby("Cem", "203.0.113.77");
    send(c, t.records);
    ASSERT_EQ(all<JoinFailed>(c).size(), 1u);
    EXPECT_EQ(all<JoinFailed>(c)[0].code, code(t.failure));
    EXPECT_EQ(directory.failedJoins, std::vector<std::string>{"203.0.113.77"});
  }
  // A closed room refuses too.
  send(ann, {SetRoomFlags{false, true}});
  send(bob, {LeaveRoom{}});
  directory.failedJoins.clear();
  const int dan = lobby("Dan", "203.0.113.80");
  send(dan, {JoinRoom{"81"}});
  EXPECT_EQ(all<JoinFailed>(dan)[0].code, code(JoinFailure::RoomClosed));
  EXPECT_EQ(directory.failedJoins, std::vector<std::string>{"203.0.113.80"});
  // A rejoin of a room here with the right token is answered here.
  lose(ann);
  const int back = lobby("Ann", "198.51.100.9");
  // The room is still closed at this point: a rejoin with the right token gets back in where a
  // join would not.
  send(back, {RejoinRoom{"81", annToken}});
  ASSERT_EQ(all<RoomEntered>(back).size(), 1u);
  EXPECT_TRUE(all<RoomEntered>(back)[0].rejoined);
  EXPECT_EQ(directory.questions.size(), asked) << "rooms here are never asked about";
}

TEST_F(Directory, ASecondCreateOfANumberBeingClaimedIsTakenAndTheFirstKeepsIt) {
  RoomServiceConfig config = base();
  // Bob fails once here and still has to join and create afterwards; with the budget of one from
  // base his next attempt would be refused at once.
  config.failedJoinBurst = 5;
  start(1, config);
  const int ann = lobby("Ann"), bob = lobby("Bob", "203.0.113.4");
  send(ann, {CreateRoom{"91", 5, true, true}});
  send(bob, {CreateRoom{"91", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 1u) << "one claim per number from this node";
  ASSERT_EQ(all<JoinFailed>(bob).size(), 1u);
  EXPECT_EQ(all<JoinFailed>(bob)[0], (JoinFailed{JoinOp::Create, code(JoinFailure::NameTaken)}));
  EXPECT_EQ(directory.failedJoins, std::vector<std::string>{"203.0.113.4"});
  reply(0, DirectoryAnswer::here());
  EXPECT_EQ(all<RoomEntered>(ann).size(), 1u);
  EXPECT_TRUE(directory.released.empty());
  // Once the claim is answered the number is the room's: Bob joins it.
  send(bob, {JoinRoom{"91"}});
  EXPECT_EQ(all<RoomEntered>(bob).size(), 1u);
  // A refused claim leaves the number free to claim again.
  send(bob, {LeaveRoom{}, CreateRoom{"92", 5, true, true}});
  // Bob's claim on 92 is already out, so Ann's create is refused here and the count stays at two
  // questions.
  send(ann, {LeaveRoom{}, CreateRoom{"92", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 2u);
  reply(1, DirectoryAnswer::refused(JoinFailure::Unavailable));
  send(ann, {CreateRoom{"92", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 3u);
  // This is Ann's address and not Bob's, which shows that the new claim was asked for her.
  EXPECT_EQ(directory.questions[2].address, "192.0.2.1");
}

// A claim out holds the address's room: a second create while it waits is refused here, and a
// claim the directory refused gives the room back.
TEST_F(Directory, AClaimOutHoldsTheAddresssRoomUntilItIsAnswered) {
  RoomServiceConfig config = base();
  config.maxRoomsPerAddress = 1;
  start(1, config);
  const int a = lobby("A"), b = lobby("B");  // one address
  send(a, {CreateRoom{"11", 5, true, true}});
  // The number differs from the one being claimed, so it is the address limit that refuses this
  // create and not a taken name.
  send(b, {CreateRoom{"12", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 1u) << "the first claim holds the address's one room";
  ASSERT_EQ(all<JoinFailed>(b).size(), 1u);
  EXPECT_EQ(all<JoinFailed>(b)[0].code, code(JoinFailure::TooManyAttempts));
  reply(0, DirectoryAnswer::refused(JoinFailure::NameTaken));
  // The earlier refusal did not use up b's own budget of one, or this create would never reach the
  // directory.
  send(b, {CreateRoom{"12", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 2u) << "the refused claim gave the room back";
  reply(1, DirectoryAnswer::here());
  EXPECT_EQ(all<RoomEntered>(b).size(), 1u);
  send(a, {CreateRoom{"13", 5, true, true}});
  EXPECT_EQ(directory.questions.size(), 2u);
  EXPECT_EQ(all<JoinFailed>(a).back().code, code(JoinFailure::TooManyAttempts));
  EXPECT_EQ(roomCount(), 1u);
}

TEST_F(Directory, ARoomGivesItsNumberBackWhenItEndsAndNotBefore) {
  RoomServiceConfig config = base();
  // The clock goes 9000 ms and then 11000 ms past Bob's loss, one on each side of the grace time.
  // The idle timeout is set well above both, so that Ann, who sends nothing, is not dropped along
  // the way.
  config.graceMs = 10000;
  config.idleTimeoutMs = 60000;
  start(1, config);
  const int ann = hostRoom("21");
  const int bob = lobby("Bob", "203.0.113.4");
  send(bob, {JoinRoom{"21"}});
  send(ann, {LeaveRoom{}});
  EXPECT_TRUE(directory.released.empty()) << "Bob is still in it";
  lose(bob);
  now += 9000;
  tick();
  EXPECT_TRUE(directory.released.empty()) << "Bob's seat waits for his rejoin";
  now += 2000;
  tick();
  EXPECT_EQ(directory.released, std::vector<std::string>{key("21")});
  EXPECT_EQ(roomCount(), 0u);
}

TEST_F(Directory, ShardsAskFromTheRoomsOwnServiceAndMoveOnAfterTheAnswer) {
  start(3);
  const int ann = open(0);
  // Room 41 is service 1's, room 40 service 0's: the claim is asked where the room would live,
  // and what came after it moves on from there once answered.
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"41", 5, true, true}, LeaveRoom{}, CreateRoom{"40", 5, true, true}});
  ASSERT_EQ(directory.questions.size(), 1u);
  EXPECT_EQ(where[ann].shard, 1);
  EXPECT_EQ(directory.questions[0].key, key("41"));
  // Answered without delivering, so the test can see which service the answer is addressed to
  // before it is handled.
  directory.answer(0, DirectoryAnswer::here());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].shard, 1) << "the answer goes back to the service that asked";
  deliver();
  EXPECT_EQ(directory.released, std::vector<std::string>{key("41")});
  ASSERT_EQ(directory.questions.size(), 2u);
  EXPECT_EQ(where[ann].shard, 0);
  EXPECT_EQ(directory.questions[1].key, key("40"));
  reply(1, DirectoryAnswer::here());
  // What a client heard is kept by client and not by shard, so the room entered on shard 1 and the
  // one entered on shard 0 both show up here.
  ASSERT_EQ(all<RoomEntered>(ann).size(), 2u);
  EXPECT_EQ(all<RoomEntered>(ann)[1].roomName, "40");
  EXPECT_EQ(services[0]->roomCount(), 1u);

  // A join of a room no shard has is asked about by its owning shard, then sent on.
  const int bob = open(0);
  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"52"}});
  // The last digit of 52 gives shard 2, so Bob is moved there before the question is asked.
  EXPECT_EQ(where[bob].shard, 2);
  ASSERT_EQ(directory.questions.size(), 3u);
  EXPECT_FALSE(directory.questions[2].claim);
  reply(2, DirectoryAnswer::elsewhere(kOtherNode));
  EXPECT_EQ(all<RoomElsewhere>(bob), (std::vector<RoomElsewhere>{{JoinOp::Join, "52", kOtherNode}}));
  // A join of a room on another shard of this node moves there and asks nothing.
  send(bob, {JoinRoom{"40"}});
  // Being sent elsewhere did not end Bob's connection on shard 2; his next join carries him to
  // shard 0, where Ann still holds room 40.
  EXPECT_EQ(where[bob].shard, 0);
  EXPECT_EQ(all<RoomEntered>(bob).size(), 1u);
  EXPECT_EQ(directory.questions.size(), 3u);
}

}  // namespace
