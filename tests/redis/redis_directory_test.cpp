// The room directory of several nodes against a real redis-server: two or three directories in
// one process act as the nodes. Leases are short and every wait on Redis's clock is a poll with a
// deadline; nothing asserts how long anything took.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "platform/net/room_core/room_service.h"
#include "redis_directory.h"
#include "redis_server_process.h"

namespace {

using platform::DirectoryAnswer;
using platform::JoinFailure;
using Kind = DirectoryAnswer::Kind;
using server::RedisDirectory;
using server::RedisDirectorySettings;

constexpr auto kWait = std::chrono::seconds(5);  // far beyond any answer's bound

// The offset makes five-digit room numbers: room(1) asks for "10001" and room(449) for "10449".
std::string room(int number) { return platform::RoomService::roomKey("1.0", std::to_string(10000 + number)); }
std::string urlOf(const std::string& id) { return "ws://" + id + ".test:8080/rooms"; }

// What a question got, or Kind::Refused with InvalidRequest when no answer came at all.
DirectoryAnswer await(const std::function<void(platform::RoomDirectory::Reply)>& ask) {
  // Turns the callback style into a blocking call. The promise is shared because a reply may come
  // after this function has given up waiting, and because std::function needs a callable it can
  // copy, which a promise held by value would prevent.
  auto promise = std::make_shared<std::promise<DirectoryAnswer>>();
  // Setting a promise twice throws, so the counter catches a second reply first and reports it as
  // a test failure.
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto future = promise->get_future();
  ask([promise, calls](DirectoryAnswer a) {
    if (calls->fetch_add(1) == 0) promise->set_value(std::move(a));
    else ADD_FAILURE() << "a reply was called twice";
  });
  // On a timeout the failure is recorded and a refusal other than Unavailable is returned, so a
  // missing answer cannot pass for the Unavailable that many tests expect.
  if (future.wait_for(kWait) != std::future_status::ready) {
    ADD_FAILURE() << "no answer in time";
    return DirectoryAnswer::refused(JoinFailure::InvalidRequest);
  }
  return future.get();
}

// Blocks until the answer is in. The outer lambda may capture by reference because await runs it
// before returning.
DirectoryAnswer claim(RedisDirectory& d, const std::string& key, const std::string& address = "") {
  return await([&](auto reply) { d.claim(key, address, std::move(reply)); });
}
DirectoryAnswer find(RedisDirectory& d, const std::string& key, const std::string& address = "") {
  return await([&](auto reply) { d.find(key, address, std::move(reply)); });
}

bool refusedFor(const DirectoryAnswer& a, JoinFailure why) { return a.kind == Kind::Refused && a.failure == why; }
bool unavailable(const DirectoryAnswer& a) { return refusedFor(a, JoinFailure::Unavailable); }

std::string describe(const DirectoryAnswer& a) {
  switch (a.kind) {
    case Kind::Here: return "here";
    case Kind::Elsewhere: return "elsewhere " + a.nodeUrl;
    default: return "refused " + std::to_string(static_cast<int>(a.failure));
  }
}

// Asks until the answer is no longer Unavailable, or the deadline passes.
DirectoryAnswer firstVouched(const std::function<DirectoryAnswer()>& ask) {
  // Asks at least once and returns the first answer that is not Unavailable, which may well be
  // another refusal. If the deadline passes, the last Unavailable comes back, so callers still
  // have to check what they got. The question is repeated as it stands, so a claim given here may
  // be sent many times.
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  DirectoryAnswer a = ask();
  while (unavailable(a) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a = ask();
  }
  return a;
}

// The condition is tried first and the deadline checked after, so it runs at least once. It stops
// at the first true, which lets callers pass a claim that takes the room when it succeeds.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Gives each test its own Redis and makes the nodes that share it. The nodes are locals of the
// tests, so they end before the log members their callbacks write to.
class RedisDirectoryTest : public ::testing::Test {
 protected:
  // A Redis the nodes have shared for a while: the grace of a directory that came up empty
  // (its epoch) is long over. The tests of that grace start from an empty Redis instead.
  void SetUp() override { ageEpoch(); }
  // In SetUp a failure here keeps the test body from running. Called from inside a test, the
  // ASSERT only leaves this helper and the test goes on.
  void ageEpoch() { ASSERT_EQ(redis.command({"SET", "pilorin:epoch", "0"}), "OK"); }
  // A node on the test's Redis; `budgets` are the per-address ones.
  std::unique_ptr<RedisDirectory> node(const std::string& id, std::int64_t leaseMs = 400,
                                       platform::RoomServiceConfig budgets = {}) {
    RedisDirectorySettings s;
    s.port = redis.port();
    s.nodeId = id;
    s.nodeUrl = urlOf(id);
    s.leaseMs = leaseMs;
    s.budgets = budgets;
    // A node may log from a thread other than the test's, so the lines are written under the
    // mutex, and tests take it to read them.
    s.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex);
      logLines.push_back(line);
    };
    auto d = std::make_unique<RedisDirectory>(s);
    d->start();
    return d;
  }
  // Waits out the grace of a directory that came up empty, and returns whether it ended.
  static bool settle(RedisDirectory& d) {
    // Nobody claims the key "settle probe", so NoSuchRoom is the expected end of the wait. That
    // answer means the directory now vouches for free numbers.
    return !unavailable(firstVouched([&] { return find(d, "settle probe"); }));
  }
  // Everything this node sent before has been run by Redis (its questions go in order).
  static void barrier(RedisDirectory& d) { find(d, "barrier"); }

  redistest::RedisServerProcess redis;
  std::mutex logMutex;
  std::vector<std::string> logLines;
};

// Eight threads, four on each node, all claim the same 40 numbers. Each number must have one
// winning claim in all, so a second claim from the winner's own node is refused as NameTaken too.
TEST_F(RedisDirectoryTest, OneNodeWinsEachNumberWhenManyThreadsOnTwoNodesRaceForIt) {
  auto a = node("a"), b = node("b");
  ASSERT_TRUE(settle(*a) && settle(*b));
  constexpr int kRooms = 40, kThreadsPerNode = 4;
  std::mutex mutex;
  std::map<int, std::vector<std::string>> winners;  // room → the nodes that were told Here
  std::atomic<int> otherAnswers{0};
  std::vector<std::thread> threads;
  // Even threads use node a and odd ones node b. Each goes through the numbers in its own order,
  // shuffled with its index as the seed, so the orders differ between threads.
  for (int t = 0; t < 2 * kThreadsPerNode; ++t) {
    RedisDirectory& d = t % 2 ? *b : *a;
    const std::string id = t % 2 ? "b" : "a";
    threads.emplace_back([&, t, id] {
      std::vector<int> order(kRooms);
      for (int i = 0; i < kRooms; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), std::mt19937(t));
      for (int n : order) {
        const DirectoryAnswer got = claim(d, room(n));
        // Locked only once the answer is in. Holding the mutex around the claim would put the
        // claims in a row and there would be no race.
        std::lock_guard<std::mutex> lock(mutex);
        if (got.kind == Kind::Here) winners[n].push_back(id);
        else if (!refusedFor(got, JoinFailure::NameTaken)) ++otherAnswers;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(otherAnswers, 0);
  // An entry exists only for a number somebody won, so 40 entries mean that no number went
  // unclaimed.
  ASSERT_EQ(winners.size(), static_cast<std::size_t>(kRooms));
  for (const auto& [n, ids] : winners) {
    // Stops before ids[0] is used to tell the owner from the other node.
    ASSERT_EQ(ids.size(), 1u) << "room " << n;
    RedisDirectory& owner = ids[0] == "a" ? *a : *b;
    RedisDirectory& other = ids[0] == "a" ? *b : *a;
    EXPECT_EQ(find(owner, room(n)).kind, Kind::Here);
    EXPECT_EQ(find(other, room(n)).nodeUrl, urlOf(ids[0]));
  }
}

TEST_F(RedisDirectoryTest, FindNamesTheOwnersUrlHereForOnesOwnAndNoSuchRoomForNone) {
  auto a = node("a"), b = node("b"), c = node("c");
  ASSERT_TRUE(settle(*a) && settle(*b) && settle(*c));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  ASSERT_EQ(claim(*b, room(2)).kind, Kind::Here);
  // failure is compared only in the refused row, so the empty braces in the other rows mean
  // nothing.
  struct Case {
    RedisDirectory* asker;
    int room;
    Kind kind;
    std::string url;
    JoinFailure failure;
  } cases[] = {
      {b.get(), 1, Kind::Elsewhere, urlOf("a"), {}},
      {c.get(), 1, Kind::Elsewhere, urlOf("a"), {}},
      {a.get(), 2, Kind::Elsewhere, urlOf("b"), {}},
      {a.get(), 1, Kind::Here, "", {}},
      {b.get(), 2, Kind::Here, "", {}},
      {c.get(), 3, Kind::Refused, "", JoinFailure::NoSuchRoom},
  };
  for (const Case& k : cases) {
    const DirectoryAnswer got = find(*k.asker, room(k.room));
    EXPECT_EQ(got.kind, k.kind) << "room " << k.room << ": " << describe(got);
    EXPECT_EQ(got.nodeUrl, k.url);
    if (k.kind == Kind::Refused) {
      EXPECT_EQ(got.failure, k.failure);
    }
  }
  // The benchmark reports Redis calls per create and per join from these counters.
  const auto before = c->commandsSent();
  // Measured as differences, because settling and the cases above have already sent commands from
  // node c. One find and one claim must cost one command each.
  find(*c, room(1));
  claim(*c, room(4));
  const auto after = c->commandsSent();
  EXPECT_EQ(after.finds - before.finds, 1u);
  EXPECT_EQ(after.claims - before.claims, 1u);
}

TEST_F(RedisDirectoryTest, ReleaseFreesTheNumberOnlyForTheNodeThatHoldsIt) {
  auto a = node("a"), b = node("b");
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  // Another node's release of it changes nothing.
  b->release(room(1));
  // release gives no answer to wait for. A find sent after it by the same node returns only once
  // Redis has run the release, so the claim below really tests its effect.
  barrier(*b);
  EXPECT_TRUE(refusedFor(claim(*b, room(1)), JoinFailure::NameTaken));
  a->release(room(1));
  // No barrier is needed here: this find comes from the node that sent the release and is run
  // after it. Its answer also shows the number is free before node b claims it.
  EXPECT_TRUE(refusedFor(find(*a, room(1)), JoinFailure::NoSuchRoom));
  EXPECT_EQ(claim(*b, room(1)).kind, Kind::Here);
  EXPECT_EQ(find(*a, room(1)).nodeUrl, urlOf("b"));
}

TEST_F(RedisDirectoryTest, ADeadNodesNumbersAndHoldsLapseWithTheLease) {
  platform::RoomServiceConfig budgets;
  // Two rooms use up the address's allowance, so the third claim is refused although it is made on
  // the other node. That shows the holds are counted across nodes.
  budgets.maxRoomsPerAddress = 2;
  auto a = node("a", 400, budgets), b = node("b", 400, budgets);
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*a, room(1), "203.0.113.7").kind, Kind::Here);
  ASSERT_EQ(claim(*a, room(2), "203.0.113.7").kind, Kind::Here);
  ASSERT_TRUE(refusedFor(claim(*b, room(3), "203.0.113.7"), JoinFailure::TooManyAttempts));
  a.reset();  // gone without releasing anything, as a node killed
  // Polled, since the number is free only when the lease of 400 ms has run out in Redis. The claim
  // names no address, so this room does not use up the allowance checked next.
  EXPECT_TRUE(eventually([&] { return claim(*b, room(1)).kind == Kind::Here; }));
  // Its creator's holds went with the lease too.
  EXPECT_TRUE(eventually([&] { return claim(*b, room(3), "203.0.113.7").kind == Kind::Here; }));
}

// A lease of 400 ms would lapse four times over in the 1600 ms slept. The room can only still be
// taken if node a kept renewing it.
TEST_F(RedisDirectoryTest, RenewalKeepsARoomWellPastSeveralLeases) {
  auto a = node("a", 400), b = node("b", 400);
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // four leases
  EXPECT_TRUE(refusedFor(claim(*b, room(1)), JoinFailure::NameTaken));
  EXPECT_EQ(find(*b, room(1)).nodeUrl, urlOf("a"));
  EXPECT_GE(a->commandsSent().renewals, 3u);
}

TEST_F(RedisDirectoryTest, ARoomAnotherNodeTookOverIsNoLongerRenewedNorFreedAndSaidOnce) {
  auto a = node("a");
  ASSERT_TRUE(settle(*a));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  ASSERT_EQ(claim(*a, room(2)).kind, Kind::Here);
  // As when the lease ran out while node a could not reach Redis, and node z claimed the number.
  const std::string key = "pilorin:room:" + room(1), other = "z\n" + urlOf("z");
  // The stored value is the node's id, a newline and its URL. A plain SET also drops the key's
  // expiry, so the value stays until something writes or deletes the key, and the two GETs below
  // can show that node a did neither.
  ASSERT_EQ(redis.command({"SET", key, other}), "OK");
  const auto renewals = a->commandsSent().renewals;
  // Waits for three more renewals, so a message repeated on each round would show up more than
  // once in the count at the end.
  ASSERT_TRUE(eventually([&] { return a->commandsSent().renewals >= renewals + 3; }));
  EXPECT_EQ(redis.command({"GET", key}), other);
  EXPECT_EQ(find(*a, room(1)).nodeUrl, urlOf("z"));
  EXPECT_EQ(find(*a, room(2)).kind, Kind::Here);  // the others are renewed as before
  // Node a once held this number, so it may still try to free it. The value must survive that as
  // well.
  a->release(room(1));
  barrier(*a);
  EXPECT_EQ(redis.command({"GET", key}), other);
  // Declared after the node, so it is unlocked before the node is destroyed. The other way round,
  // a node that logs while stopping would wait for this mutex.
  std::lock_guard<std::mutex> lock(logMutex);
  EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                          [](const std::string& l) { return l.find("another node holds") != std::string::npos; }),
            1);
}

// Drops the aged epoch that SetUp wrote. A Redis that came up empty cannot tell a free number from
// one whose holder has not reported back yet, so both a claim and a find are answered Unavailable
// at first.
TEST_F(RedisDirectoryTest, AFreshRedisVouchesForNoFreeNumberUntilItsGraceIsOver) {
  redis.start();  // empty: no epoch
  auto a = node("a"), b = node("b");
  EXPECT_TRUE(unavailable(claim(*a, room(1))));
  EXPECT_TRUE(unavailable(find(*b, room(2), "203.0.113.7")));
  // Only the passing of the grace changes the answer here, as nobody else has claimed the number.
  EXPECT_EQ(firstVouched([&] { return claim(*a, room(1)); }).kind, Kind::Here);
  EXPECT_EQ(find(*b, room(1)).nodeUrl, urlOf("a"));
}

TEST_F(RedisDirectoryTest, ARestartedEmptyRedisGetsTheHeldNumbersBackBeforeGivingAnyOut) {
  platform::RoomServiceConfig budgets;
  budgets.maxRoomsPerAddress = 2;
  auto a = node("a", 1200, budgets), b = node("b", 1200, budgets);
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  // Rooms 2 and 3 fill the address's allowance of two, while room 1 has no address. The refusal of
  // room 5 further down therefore depends on both holds coming back.
  ASSERT_EQ(claim(*a, room(2), "203.0.113.7").kind, Kind::Here);
  ASSERT_EQ(claim(*a, room(3), "203.0.113.7").kind, Kind::Here);
  redis.stop();
  redis.start();
  // Right after the restart nothing can be vouched for: the connection broke, or the directory
  // is fresh and in its grace.
  EXPECT_TRUE(unavailable(claim(*b, room(4))));
  // Polled, since the number is known again only once node a has put it back. Here in place of
  // NameTaken would mean that two nodes own the same room.
  const DirectoryAnswer taken = firstVouched([&] { return claim(*b, room(1)); });
  EXPECT_TRUE(refusedFor(taken, JoinFailure::NameTaken)) << describe(taken);
  EXPECT_EQ(find(*b, room(2)).nodeUrl, urlOf("a"));
  EXPECT_EQ(find(*a, room(3)).kind, Kind::Here);
  // The creator's holds came back with its rooms.
  EXPECT_TRUE(refusedFor(claim(*b, room(5), "203.0.113.7"), JoinFailure::TooManyAttempts));
  // Taken numbers are told at once; a free one only once the grace is over.
  EXPECT_EQ(firstVouched([&] { return claim(*b, room(4)); }).kind, Kind::Here);
}

TEST_F(RedisDirectoryTest, HundredsOfRoomsAllComeBackAfterARestart) {
  auto a = node("a", 1200), b = node("b", 1200);
  ASSERT_TRUE(settle(*a) && settle(*b));
  constexpr int kRooms = 450;  // more than one renewal script's share
  for (int n = 0; n < kRooms; ++n) ASSERT_EQ(claim(*a, room(n)).kind, Kind::Here) << n;
  redis.stop();
  redis.start();
  // This is the only wait. The loop below asks for each number once and does not retry, so all 450
  // must be back by the time this one is vouched for.
  ASSERT_TRUE(refusedFor(firstVouched([&] { return claim(*b, room(kRooms - 1)); }), JoinFailure::NameTaken));
  int back = 0;
  // The comparison adds 1 for each room that names node a. Anything else, a refusal included,
  // leaves the sum short of 450.
  for (int n = 0; n < kRooms; ++n) back += find(*b, room(n)).nodeUrl == urlOf("a");
  EXPECT_EQ(back, kRooms);
}

// Finds and claims are asked from 20 threads at once, mixed with calls that have no reply. Each
// question must still be answered, and as Unavailable, not as a free or missing room.
TEST_F(RedisDirectoryTest, WithRedisDownEveryQuestionIsAnsweredUnavailable) {
  auto a = node("a");
  ASSERT_TRUE(settle(*a));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  redis.stop();
  std::vector<std::future<DirectoryAnswer>> answers;
  for (int i = 0; i < 20; ++i) {
    // claim and find block until answered, so each gets its own thread. Otherwise the questions
    // would go out one after the other.
    answers.push_back(std::async(std::launch::async, [&, i] { return i % 2 ? claim(*a, room(10 + i)) : find(*a, room(1)); }));
    a->countFailedJoin("203.0.113.7");
    a->release(room(30 + i));
  }
  for (auto& f : answers) {
    const DirectoryAnswer got = f.get();
    EXPECT_TRUE(unavailable(got)) << describe(got);
  }
  // Polled, because the answers do not show when the node marks Redis as gone.
  EXPECT_TRUE(eventually([&] { return !a->reachable(); }));
  {
    std::lock_guard<std::mutex> lock(logMutex);
    EXPECT_FALSE(logLines.empty());
  }
  redis.start();
  // The restarted Redis is empty, so this waits for the connection and for the grace as well.
  EXPECT_EQ(firstVouched([&] { return claim(*a, room(2)); }).kind, Kind::Here);
  EXPECT_TRUE(a->reachable());
  EXPECT_EQ(find(*a, room(1)).kind, Kind::Here);  // put back by its renewal
}

// Here Redis is paused, not stopped. The node has to give up on its questions within the five
// seconds that await allows, or the failure returned there would not count as Unavailable.
TEST_F(RedisDirectoryTest, AHungRedisIsAnsweredUnavailableAndTheNodeComesBackWithIt) {
  auto a = node("a");
  ASSERT_TRUE(settle(*a));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  redis.pause();
  std::vector<std::future<DirectoryAnswer>> answers;
  for (int i = 0; i < 6; ++i) {
    answers.push_back(std::async(std::launch::async, [&, i] { return i % 2 ? claim(*a, room(10 + i)) : find(*a, room(1)); }));
  }
  for (auto& f : answers) {
    const DirectoryAnswer got = f.get();
    EXPECT_TRUE(unavailable(got)) << describe(got);
  }
  // Checked without polling, unlike in the test with Redis down: once these questions have failed,
  // the node must already count Redis as unreachable.
  EXPECT_FALSE(a->reachable());
  redis.resume();
  EXPECT_EQ(firstVouched([&] { return claim(*a, room(2)); }).kind, Kind::Here);
  EXPECT_EQ(find(*a, room(1)).kind, Kind::Here);
}

TEST_F(RedisDirectoryTest, ANodeThatNeverReachesRedisAnswersEverythingUnavailable) {
  // Read while the server still runs. The node is then pointed at a port whose server has stopped.
  const std::uint16_t port = redis.port();
  redis.stop();
  RedisDirectorySettings s;
  s.port = port;
  s.nodeId = "lonely";
  RedisDirectory d(s);
  d.start();
  EXPECT_TRUE(unavailable(claim(d, room(1))));
  EXPECT_TRUE(unavailable(find(d, room(1))));
  EXPECT_FALSE(d.reachable());
}

TEST_F(RedisDirectoryTest, ADirectoryDestroyedWithQuestionsOpenAnswersEachOnce) {
  // Declared outside the block, because the replies arrive while d is being destroyed and write to
  // both counters.
  std::atomic<int> replies{0};
  std::atomic<int> notUnavailable{0};
  {
    RedisDirectorySettings s;
    s.port = redis.port();
    s.nodeId = "short-lived";
    RedisDirectory d(s);  // never started: every question waits in its queue
    for (int i = 0; i < 100; ++i) {
      d.claim(room(i), "", [&](DirectoryAnswer a) {
        ++replies;
        if (!unavailable(a)) ++notUnavailable;
      });
    }
    // Nothing has run the queue yet, so all the answers counted below come from the destructor.
    EXPECT_EQ(replies, 0);
  }
  // A lost reply would give less than 100 and a repeated one more.
  EXPECT_EQ(replies, 100);
  EXPECT_EQ(notUnavailable, 0);
}

// Three failures use up the burst: one find on each node and one reported by node a. At 0.001 a
// second a new token takes 1000 seconds, so none comes back during the test.
TEST_F(RedisDirectoryTest, FailedJoinsOfOneAddressAddUpOverTheNodes) {
  platform::RoomServiceConfig budgets;
  budgets.failedJoinBurstPerAddress = 3;
  budgets.failedJoinsPerSecondPerAddress = 0.001;
  auto a = node("a", 400, budgets), b = node("b", 400, budgets);
  ASSERT_TRUE(settle(*a) && settle(*b));
  // Claimed without an address, so it takes nothing from the budgets of x and y.
  ASSERT_EQ(claim(*b, room(9)).kind, Kind::Here);
  const std::string x = "203.0.113.7", y = "198.51.100.2";
  EXPECT_TRUE(refusedFor(find(*a, room(1), x), JoinFailure::NoSuchRoom));
  EXPECT_TRUE(refusedFor(find(*b, room(2), x), JoinFailure::NoSuchRoom));
  a->countFailedJoin(x);  // a join node a refused by itself
  // countFailedJoin has no reply, so this makes sure Redis has counted the third failure before
  // node b asks.
  barrier(*a);
  EXPECT_TRUE(refusedFor(find(*b, room(3), x), JoinFailure::TooManyAttempts));
  EXPECT_TRUE(refusedFor(find(*a, room(9), x), JoinFailure::TooManyAttempts));  // even to a room that exists
  EXPECT_TRUE(refusedFor(claim(*a, room(4), x), JoinFailure::TooManyAttempts));
  // The second address has a budget of its own and gets real answers to the same kind of question.
  EXPECT_TRUE(refusedFor(find(*a, room(3), y), JoinFailure::NoSuchRoom));
  EXPECT_EQ(find(*a, room(9), y).nodeUrl, urlOf("b"));
}

// A claim of a free number and a find of a held one tell as much as the refusals: each spends
// a look-up of the address over the nodes.
TEST_F(RedisDirectoryTest, EveryAnswerAboutANumberSpendsALookUpOverTheNodes) {
  platform::RoomServiceConfig budgets;
  budgets.failedJoinBurstPerAddress = 3;
  budgets.failedJoinsPerSecondPerAddress = 0.001;
  auto a = node("a", 400, budgets), b = node("b", 400, budgets);
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*b, room(9)).kind, Kind::Here);
  const std::string x = "203.0.113.7";
  EXPECT_EQ(claim(*a, room(1), x).kind, Kind::Here) << "a free number";
  EXPECT_EQ(find(*a, room(9), x).nodeUrl, urlOf("b")) << "a held number";
  // The third look-up, after a successful claim and a successful find, takes the last token. From
  // here both nodes refuse the address, even for room 9, which exists.
  EXPECT_TRUE(refusedFor(claim(*b, room(9), x), JoinFailure::NameTaken));
  EXPECT_TRUE(refusedFor(find(*b, room(2), x), JoinFailure::TooManyAttempts));
  EXPECT_TRUE(refusedFor(claim(*b, room(3), x), JoinFailure::TooManyAttempts));
  EXPECT_TRUE(refusedFor(find(*a, room(9), x), JoinFailure::TooManyAttempts));
}

// With a burst of one and five tokens a second, the only token is spent at once and the next is
// due after 200 ms.
TEST_F(RedisDirectoryTest, TheFailedJoinBudgetGrowsBackAtItsRate) {
  platform::RoomServiceConfig budgets;
  budgets.failedJoinBurstPerAddress = 1;
  budgets.failedJoinsPerSecondPerAddress = 5;
  auto a = node("a", 400, budgets), b = node("b", 400, budgets);
  ASSERT_TRUE(settle(*a) && settle(*b));
  const std::string x = "203.0.113.7";
  ASSERT_TRUE(refusedFor(find(*a, room(1), x), JoinFailure::NoSuchRoom));
  DirectoryAnswer next = find(*b, room(1), x);
  // At five a second the token may be back already on a slow machine; then it is spent now.
  if (refusedFor(next, JoinFailure::NoSuchRoom)) next = find(*b, room(1), x);
  EXPECT_TRUE(refusedFor(next, JoinFailure::TooManyAttempts)) << describe(next);
  // The poll asks every 20 ms, several times within the 200 ms a token needs. It can only succeed
  // if a refused question does not hold back the growth of the budget.
  EXPECT_TRUE(eventually([&] { return refusedFor(find(*b, room(1), x), JoinFailure::NoSuchRoom); }));
}

// Three separate budgets, one to a block. Each block makes its own nodes, which are gone when it
// ends, and sets only the limits it tests.
TEST_F(RedisDirectoryTest, CreatesAndHoldsOfOneAddressAddUpOverTheNodes) {
  const std::string x = "203.0.113.7", y = "198.51.100.2";
  {
    SCOPED_TRACE("creates: a burst of two");
    platform::RoomServiceConfig budgets;
    // One create on each node spends the burst of two, and the slow rate gives none back in time.
    // The third is refused on node a, and again on node b after a release.
    budgets.roomCreateBurstPerAddress = 2;
    budgets.roomCreatesPerSecondPerAddress = 0.001;
    auto a = node("a", 400, budgets), b = node("b", 400, budgets);
    ASSERT_TRUE(settle(*a) && settle(*b));
    EXPECT_EQ(claim(*a, room(1), x).kind, Kind::Here);
    EXPECT_EQ(claim(*b, room(2), x).kind, Kind::Here);
    EXPECT_TRUE(refusedFor(claim(*a, room(3), x), JoinFailure::TooManyAttempts));
    // Releasing gives no create back: the budget is of creates, not of rooms.
    a->release(room(1));
    barrier(*a);
    EXPECT_TRUE(refusedFor(claim(*b, room(3), x), JoinFailure::TooManyAttempts));
    EXPECT_EQ(claim(*b, room(3), y).kind, Kind::Here);
  }
  {
    SCOPED_TRACE("holds: two rooms at most");
    // Clears the creates and rooms of the block before, which used the same address and numbers.
    // The epoch went with them and has to be aged again, or settle would have to wait out the
    // grace.
    redis.start();  // empty again
    ageEpoch();
    platform::RoomServiceConfig budgets;
    budgets.maxRoomsPerAddress = 2;
    auto a = node("a", 400, budgets), b = node("b", 400, budgets);
    ASSERT_TRUE(settle(*a) && settle(*b));
    EXPECT_EQ(claim(*a, room(1), x).kind, Kind::Here);
    EXPECT_EQ(claim(*b, room(2), x).kind, Kind::Here);
    EXPECT_TRUE(refusedFor(claim(*b, room(3), x), JoinFailure::TooManyAttempts));
    // Unlike the create budget above, a hold ends with its room. The address goes from two rooms
    // to one, and the claim after the barrier fits again.
    a->release(room(1));
    barrier(*a);
    EXPECT_EQ(claim(*b, room(3), x).kind, Kind::Here);
  }
  {
    SCOPED_TRACE("a taken name costs a failed join");
    redis.start();
    ageEpoch();
    platform::RoomServiceConfig budgets;
    budgets.failedJoinBurstPerAddress = 2;
    budgets.failedJoinsPerSecondPerAddress = 0.001;
    auto a = node("a", 400, budgets), b = node("b", 400, budgets);
    ASSERT_TRUE(settle(*a) && settle(*b));
    EXPECT_EQ(claim(*a, room(1), y).kind, Kind::Here);
    // Two claims of a taken number spend both tokens. The third claim names a free number and is
    // still refused, so guessing names through claims is limited like guessing through finds.
    EXPECT_TRUE(refusedFor(claim(*b, room(1), x), JoinFailure::NameTaken));
    EXPECT_TRUE(refusedFor(claim(*a, room(1), x), JoinFailure::NameTaken));
    EXPECT_TRUE(refusedFor(claim(*b, room(2), x), JoinFailure::TooManyAttempts));
  }
}

// A claim on a draining node is answered with the URL of a node that can take the room. The rooms
// it already has stay where they are and can still be found.
TEST_F(RedisDirectoryTest, ADrainingNodeSendsNewRoomsToALiveNodeThatIsNotDraining) {
  auto a = node("a"), b = node("b");
  ASSERT_TRUE(settle(*a) && settle(*b));
  ASSERT_EQ(claim(*a, room(1)).kind, Kind::Here);
  a->drain();
  const DirectoryAnswer sent = claim(*a, room(2));
  EXPECT_EQ(sent.kind, Kind::Elsewhere) << describe(sent);
  EXPECT_EQ(sent.nodeUrl, urlOf("b"));
  EXPECT_EQ(find(*b, room(1)).nodeUrl, urlOf("a"));  // its rooms stay its own
  b->drain();
  // Redis must have run node b's drain before node a asks, or a could still be sent to b.
  barrier(*b);
  // Both nodes are draining now, so there is no node to name and neither keeps the room for
  // itself.
  EXPECT_TRUE(unavailable(claim(*a, room(3))));
  EXPECT_TRUE(unavailable(claim(*b, room(3))));
}

// Without a second node the answer is Unavailable, not Here: a draining node takes no new room
// even when it is the only one.
TEST_F(RedisDirectoryTest, ADrainingNodeAloneRefusesNewRooms) {
  auto a = node("a");
  ASSERT_TRUE(settle(*a));
  a->drain();
  EXPECT_TRUE(unavailable(claim(*a, room(1))));
}

// Does not use the fixture, whose Redis is started without a password, so the epoch is aged by
// hand here.
TEST(RedisDirectoryAuthTest, AuthenticatesWithItsPasswordAndNeverLogsIt) {
  const std::string password = "correct horse 7f3a";
  redistest::RedisServerProcess redis(password);
  ASSERT_EQ(redis.command({"SET", "pilorin:epoch", "0"}), "OK");
  std::mutex mutex;
  std::vector<std::string> lines;
  // The log callback refers to mutex and lines, which are declared before the nodes and so outlive
  // them.
  auto directory = [&](const std::string& id, const std::string& secret) {
    RedisDirectorySettings s;
    s.port = redis.port();
    s.nodeId = id;
    s.nodeUrl = urlOf(id);
    s.password = secret;
    s.log = [&](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    };
    auto d = std::make_unique<RedisDirectory>(s);
    d->start();
    return d;
  };
  // The wrong password contains the right one, so the search through the log below would find
  // either of them.
  auto good = directory("good", password), bad = directory("bad", password + "!");
  EXPECT_EQ(claim(*good, room(1)).kind, Kind::Here);
  EXPECT_TRUE(unavailable(claim(*bad, room(2))));
  EXPECT_FALSE(bad->reachable());
  std::lock_guard<std::mutex> lock(mutex);
  // Without lines the loop below would check nothing and pass.
  EXPECT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// A stored room holds the node's id, a newline and its URL, so a newline inside the id would blur
// where the id ends. The constructor throws, so such a node is not built at all.
TEST(RedisDirectorySettingsTest, RefusesANodeIdThatCannotBeStoredSafely) {
  for (const std::string& id : {std::string(), std::string("a\nb"), std::string("a\rb")}) {
    RedisDirectorySettings s;
    s.nodeId = id;
    EXPECT_THROW(RedisDirectory{s}, std::invalid_argument);
  }
}

}  // namespace
