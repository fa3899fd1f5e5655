// The budgets one client address shares over all its connections: a scanner or a squatter that
// opens connection after connection gets no more than one connection gets, while a family
// behind one shared address plays as if there were no limits.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "platform/net/room_core/room_service.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;

// How each connection's last create, join or rejoin turned out.
struct Outcomes : ServiceOutput {
  enum class Result { None, Entered, NameTaken, NoSuchRoom, TooMany, OtherFailure };
  std::map<ConnectionId, Result> last;
  std::map<ConnectionId, RejoinToken> token;

  void sendMessage(ConnectionId id, const Bytes& m) override {
    std::vector<ServerRecord> records;
    ASSERT_EQ(WireCodec::decode(m.data(), m.size(), records), DecodeError::None);
    for (const auto& r : records) {
      if (const auto* e = std::get_if<RoomEntered>(&r)) {
        last[id] = Result::Entered;
        token[id] = e->token;
      } else if (const auto* f = std::get_if<JoinFailed>(&r)) {
        switch (static_cast<JoinFailure>(f->code)) {
          case JoinFailure::NameTaken: last[id] = Result::NameTaken; break;
          case JoinFailure::NoSuchRoom: last[id] = Result::NoSuchRoom; break;
          case JoinFailure::TooManyAttempts: last[id] = Result::TooMany; break;
          default: last[id] = Result::OtherFailure; break;
        }
      }
    }
  }
  void closeConnection(ConnectionId, CloseCode, const std::string&) override {}
};
using Result = Outcomes::Result;

class AddressBudgets : public ::testing::Test {
 protected:
  AddressBudgets() : service(config(), out) {}
  static RoomServiceConfig config() {
    RoomServiceConfig c;
    c.idleTimeoutMs = 24 * 3600 * 1000;  // the clock jumps; nobody should time out
    return c;
  }
  // A connection from `address` that said hello; 0 if the address may not open another.
  ConnectionId hello(const std::string& address, const std::string& nick = "P") {
    const ConnectionId id = service.open(now, address);
    if (id != 0) send(id, {Hello{"1.0", nick}});
    return id;
  }
  Result send(ConnectionId id, const std::vector<ClientRecord>& records) {
    out.last[id] = Result::None;
    const Bytes m = nettest::clientMessage(records);
    service.receive(id, m.data(), m.size(), now);
    service.flush();
    return out.last[id];
  }
  void close(ConnectionId id) {
    service.closed(id, now);
    service.flush();
  }
  void advance(std::int64_t ms) {
    now += ms;
    service.tick(now);
    service.flush();
  }

  std::int64_t now = 1000;
  Outcomes out;
  RoomService service;
};

// Fresh connections from one address, each spending a few failed joins and going: the address
// runs out, and a fresh connection does not get a fresh budget. Another address is untouched.
TEST_F(AddressBudgets, FailedJoinsAreCountedPerAddressAcrossConnections) {
  const ConnectionId host = hello("192.0.2.1");
  ASSERT_EQ(send(host, {CreateRoom{"77777"}}), Result::Entered);

  const int burst = static_cast<int>(service.config().failedJoinBurstPerAddress);
  int probes = 0, refused = 0, room = 10000;
  for (int conn = 0; conn < 50; ++conn) {
    const ConnectionId scan = hello("198.51.100.7");
    ASSERT_NE(scan, 0u);
    for (int i = 0; i < 3; ++i) {
      const Result r = send(scan, {JoinRoom{std::to_string(room++)}});
      if (r == Result::NoSuchRoom) ++probes;
      if (r == Result::TooMany) ++refused;
    }
    close(scan);
  }
  EXPECT_EQ(probes, burst) << "50 connections probe no more than one address's budget";
  EXPECT_EQ(refused, 150 - burst);
  const ConnectionId late = hello("198.51.100.7");
  EXPECT_EQ(send(late, {JoinRoom{"77777"}}), Result::TooMany) << "even the real number is refused for now";
  EXPECT_EQ(send(hello("203.0.113.9"), {JoinRoom{"77777"}}), Result::Entered) << "other addresses are not affected";

  advance(2000 + 100);  // one attempt comes back every two seconds
  EXPECT_EQ(send(late, {JoinRoom{"77777"}}), Result::Entered);
}

// A create of a taken number answers "taken" and so reveals a room: it costs a failed attempt.
// A create of a free one makes a room, which the per-address create budget bounds.
TEST_F(AddressBudgets, CreateIsNoFreeOracle) {
  const ConnectionId host = hello("192.0.2.1");
  for (int n = 0; n < 10; ++n) ASSERT_EQ(send(host, {CreateRoom{std::to_string(50000 + n)}, LeaveRoom{}}), Result::Entered);
  const ConnectionId keep = hello("192.0.2.1");
  ASSERT_EQ(send(keep, {CreateRoom{"60000"}}), Result::Entered);

  std::map<Result, int> seen;
  for (int conn = 0; conn < 20; ++conn) {
    const ConnectionId probe = hello("198.51.100.7");
    for (int i = 0; i < 4; ++i) ++seen[send(probe, {CreateRoom{"60000"}})];
    close(probe);
  }
  EXPECT_EQ(seen[Result::NameTaken], static_cast<int>(service.config().failedJoinBurstPerAddress));
  EXPECT_EQ(seen[Result::TooMany], 80 - seen[Result::NameTaken]);

  // Creating free numbers (and leaving, so each room ends at once) runs into the create budget.
  const ConnectionId probe = hello("203.0.113.9");
  int created = 0;
  for (int n = 0; n < 100; ++n) created += send(probe, {CreateRoom{std::to_string(70000 + n)}, LeaveRoom{}}) == Result::Entered;
  EXPECT_EQ(created, static_cast<int>(service.config().roomCreateBurstPerAddress));
}

// Creates of free numbers, creates of taken ones, joins that find a room and joins that do not
// all spend the one look-up budget: over ten minutes an address learns no more numbers than
// it allows (30, then one every two seconds), whichever way it asks.
TEST_F(AddressBudgets, EveryAnswerAboutANumberSpendsOneLookUpBudget) {
  const ConnectionId host = hello("192.0.2.1");
  ASSERT_EQ(send(host, {CreateRoom{"77777", 2}}), Result::Entered);
  const std::string scanner = "198.51.100.7";
  int answered = 0, refused = 0, n = 0;
  const std::int64_t start = now;
  while (now - start < 10 * 60 * 1000) {
    const ConnectionId probe = hello(scanner);  // a fresh connection each time: its own budget is full
    ASSERT_NE(probe, 0u);
    std::vector<ClientRecord> ask;
    switch (n++ % 4) {
      case 0: ask = {CreateRoom{std::to_string(10000 + n)}, LeaveRoom{}}; break;  // free: a room, ended at once
      case 1: ask = {CreateRoom{"77777"}}; break;                                  // taken
      case 2: ask = {JoinRoom{std::to_string(10000 + n)}}; break;                  // nobody's
      case 3: ask = {JoinRoom{"77777"}, LeaveRoom{}}; break;                       // found
    }
    const Result r = send(probe, ask);
    if (r == Result::TooMany) ++refused;
    else ++answered;
    close(probe);
    advance(250);
  }
  const double minutes = 10;
  const int allowed = static_cast<int>(service.config().failedJoinBurstPerAddress +
                                       service.config().failedJoinsPerSecondPerAddress * 60 * minutes);
  EXPECT_LE(answered, allowed + 1);
  EXPECT_GE(answered, allowed - 1);
  EXPECT_GT(refused, 0);
}

// A rejoin answered here tells nothing of the number (a wrong token gets the answer a free number
// gets), so it takes nothing from the address's look-ups: a phone whose link drops gets back in
// however the address's budget stands, and wrong tokens are refused as wrong, never as too many.
TEST_F(AddressBudgets, RejoinsAnsweredHereSpendNoLookUp) {
  const ConnectionId host = hello("192.0.2.1");
  ASSERT_EQ(send(host, {CreateRoom{"55555"}}), Result::Entered);
  const ConnectionId guest = hello("192.0.2.1");
  ASSERT_EQ(send(guest, {JoinRoom{"55555"}}), Result::Entered);
  const int left = static_cast<int>(service.config().failedJoinBurstPerAddress) - 2;
  for (int i = 0; i < left; ++i) ASSERT_EQ(send(hello("192.0.2.1"), {JoinRoom{std::to_string(10000 + i)}}), Result::NoSuchRoom);
  ASSERT_EQ(send(hello("192.0.2.1"), {JoinRoom{"10"}}), Result::TooMany) << "the address has no look-up left";
  ConnectionId phone = guest;
  for (int i = 0; i < 10; ++i) {
    const RejoinToken token = out.token[phone];
    close(phone);
    phone = hello("192.0.2.1");
    ASSERT_EQ(send(phone, {RejoinRoom{"55555", token}}), Result::Entered) << i;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(send(hello("192.0.2.1"), {RejoinRoom{"55555", RejoinToken{}}}), Result::OtherFailure) << i;
  }
}

// One address holds at most so many rooms at once, however slowly it creates them, and gets
// its share back as its rooms end.
TEST_F(AddressBudgets, RoomsCreatedAndHeldPerAddressAreCapped) {
  const int held = service.config().maxRoomsPerAddress;
  std::vector<ConnectionId> squatters;
  int created = 0;
  for (int n = 0; n < 200; ++n) {
    const ConnectionId c = hello("198.51.100.7");
    ASSERT_NE(c, 0u);
    if (send(c, {CreateRoom{std::to_string(10000 + n)}}) == Result::Entered) {
      ++created;
      squatters.push_back(c);
    } else {
      close(c);
    }
    advance(10000);  // slower than the create budget refills
  }
  EXPECT_EQ(created, held);
  EXPECT_EQ(service.roomCount(), static_cast<std::size_t>(held));

  close(squatters.front());
  advance(service.config().graceMs + 1000);  // the seat expires, the room ends
  EXPECT_EQ(service.roomCount(), static_cast<std::size_t>(held - 1));
  EXPECT_EQ(send(hello("198.51.100.7"), {CreateRoom{"99999"}}), Result::Entered);
}

TEST_F(AddressBudgets, RoomConnectionsPerAddressAreCapped) {
  const int cap = service.config().maxConnectionsPerAddress;
  std::vector<ConnectionId> held;
  for (int i = 0; i < cap; ++i) held.push_back(hello("198.51.100.7"));
  for (ConnectionId c : held) ASSERT_NE(c, 0u);
  EXPECT_EQ(service.open(now, "198.51.100.7"), 0u);
  EXPECT_EQ(service.connectionCount(), static_cast<std::size_t>(cap));
  EXPECT_NE(service.open(now, "203.0.113.9"), 0u);
  close(held.back());
  EXPECT_NE(service.open(now, "198.51.100.7"), 0u) << "a closed connection gives its place back";
}

// The address's spent budget outlives its connections, and is forgotten once it has grown back.
TEST_F(AddressBudgets, AnAddressIsForgottenOnlyOnceItOwesNothing) {
  const ConnectionId scan = hello("198.51.100.7");
  for (int i = 0; i < 5; ++i) send(scan, {JoinRoom{std::to_string(10000 + i)}});
  close(scan);
  advance(1000);
  EXPECT_EQ(service.addressCount(), 1u);
  advance(5 * 2000 + 1000);
  EXPECT_EQ(service.addressCount(), 0u);
  EXPECT_EQ(service.connectionCount(), 0u);
}

// Five phones behind one address play an evening: each match one of them creates the room, the
// others join (one mistypes the number first), a phone drops and rejoins, everyone leaves and
// goes on to the next match, two minutes later. Nothing is ever refused.
TEST_F(AddressBudgets, AFamilyBehindOneAddressNeverNoticesTheLimits) {
  const std::string home = "192.0.2.50";
  std::vector<ConnectionId> phones;
  for (int i = 0; i < 5; ++i) phones.push_back(hello(home, "Phone" + std::to_string(i)));
  for (ConnectionId p : phones) ASSERT_NE(p, 0u);
  for (int match = 0; match < 30; ++match) {
    SCOPED_TRACE(match);
    const std::string room = std::to_string(20000 + match * 7);
    const ConnectionId creator = phones[match % 5];
    ASSERT_EQ(send(creator, {CreateRoom{room}}), Result::Entered);
    for (ConnectionId p : phones) {
      if (p == creator) continue;
      if (p == phones[(match + 1) % 5]) {
        ASSERT_EQ(send(p, {JoinRoom{"1" + room}}), Result::NoSuchRoom) << "a mistyped number";
      }
      ASSERT_EQ(send(p, {JoinRoom{room}}), Result::Entered);
    }
    // A phone loses its network and comes back on a new connection within the grace time.
    const std::size_t dropper = (match + 2) % 5;
    const RejoinToken token = out.token[phones[dropper]];
    close(phones[dropper]);
    advance(3000);
    phones[dropper] = hello(home, "Phone" + std::to_string(dropper));
    ASSERT_NE(phones[dropper], 0u);
    ASSERT_EQ(send(phones[dropper], {RejoinRoom{room, token}}), Result::Entered);
    for (ConnectionId p : phones) send(p, {LeaveRoom{}});
    advance(120000);
  }
  EXPECT_EQ(service.roomCount(), 0u);
}

}  // namespace

namespace {

// The browser build runs these tests too, without threads: this one is the server's alone.
#ifndef __EMSCRIPTEN__
// Connections of one address on many threads spending at once never get more than the budget:
// each check spends in the same step.
TEST(AddressLimitsAcrossThreads, SpendingAtOnceNeverOverspends) {
  const platform::RoomServiceConfig config;
  struct Case {
    const char* what;
    std::function<bool(platform::AddressLimits&)> spend;
    int budget;
  };
  const std::vector<Case> cases = {
      {"look-ups", [](platform::AddressLimits& a) { return a.lookUp("198.51.100.7", 1000); },
       static_cast<int>(config.failedJoinBurstPerAddress)},
      {"creates",
       [](platform::AddressLimits& a) { return a.startCreate("198.51.100.7", 1000) == platform::AddressLimits::Refusal::None; },
       static_cast<int>(config.roomCreateBurstPerAddress)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int trial = 0; trial < 80; ++trial) {
      platform::AddressLimits limits(config);
      std::atomic<int> ready{0}, granted{0};
      std::vector<std::thread> threads;
      for (int t = 0; t < 32; ++t) {
        threads.emplace_back([&] {
          ++ready;
          while (ready < 32) std::this_thread::yield();
          if (c.spend(limits)) ++granted;
        });
      }
      for (auto& t : threads) t.join();
      ASSERT_EQ(granted, c.budget) << "trial " << trial;
    }
  }
}

#endif

}  // namespace
