// A link that stalls (nothing leaves, nothing arrives, the connection stays open) and then moves
// again: what the phone said meanwhile reaches the others in order, and as few messages as the
// service's limits accept.
#include <gtest/gtest.h>

#include "phones.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;

constexpr std::int64_t kFrameMs = 16;

// Ann, Bob and Cem in room 12345, each with a seat object; Bob sends a numbered call every frame.
class StallTest : public ::testing::Test {
 protected:
  StallTest() : ann(net.add("Ann")), bob(net.add("Bob")), cem(net.add("Cem")) {
    net.room("12345", {&ann, &bob, &cem});
    for (Phone* p : {&ann, &bob, &cem}) p->client->instantiate("Player", 0, 0, 0);
    net.frames();
    ann.events.clear();
    cem.events.clear();
  }
  // One 60 Hz frame in which Bob sends his next call.
  void frame() {
    net.clock.now += kFrameMs;
    net.server.tick();
    bob.client->rpc(2001, "CardCounter", {std::int32_t{next++}}, RpcTarget::all());
    net.frames(1);
  }
  void frames(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += kFrameMs) frame();
  }
  // The numbers of Bob's calls that `p` heard, in order.
  static std::vector<int> heard(const Phone& p) {
    std::vector<int> out;
    const std::string prefix = "rpc 2001 CardCounter[";
    for (const auto& line : p.events.starting(prefix)) out.push_back(std::stoi(line.substr(prefix.size())));
    return out;
  }
  std::vector<int> sent() const {
    std::vector<int> out;
    for (int i = 0; i < next; ++i) out.push_back(i);
    return out;
  }

  Phones net;
  Phone& ann;
  Phone& bob;
  Phone& cem;
  int next = 0;
};

TEST_F(StallTest, ANineSecondStallEndsAsAFewMessagesAndEverythingArrivesInOrder) {
  frames(1000);
  bob.link->setStalled(true);
  const int sentBefore = bob.link->sentMessages();
  frames(9000);
  EXPECT_LE(bob.link->sentMessages() - sentBefore, 3) << "the stalled frames gather into the pending message";
  EXPECT_GT(bob.link->bufferedAmount(), 0u);
  bob.link->setStalled(false);
  frames(1000);
  net.frames();
  EXPECT_TRUE(bob.client->isConnected()) << bob.client->lastCloseReason();
  EXPECT_TRUE(bob.events.starting("disconnected").empty());
  EXPECT_EQ(heard(ann), sent());
  EXPECT_EQ(heard(cem), sent());
}

TEST_F(StallTest, WhileTheServiceDoesNotAnswerTheHeartbeatRecordsWait) {
  // The link's own buffer may take everything and still not deliver it (the socket's buffers in
  // the system): no answer to the heartbeat for a while counts as a stall too.
  frames(1000);
  bob.link->setBlocked(true);
  const int sentBefore = bob.link->sentMessages();
  frames(5000);
  // The next heartbeat goes out within a second, and waits for its answer stallMs.
  const RoomClientConfig config;
  const int most = static_cast<int>((config.pingIntervalMs + config.stallMs) / kFrameMs) + 2;
  EXPECT_LE(bob.link->sentMessages() - sentBefore, most) << "the frames until the stall shows, then none";
  EXPECT_GE(bob.link->sentMessages() - sentBefore, static_cast<int>(config.stallMs / kFrameMs));
}

}  // namespace
