// pilorin-server as its own process (built under ThreadSanitizer by make tsan, which then stops
// it at the first data race it sees) under phones on many threads at once for a few seconds:
// they create and join rooms of a few numbers, so that connections move between the room
// workers, call each other, leave, and go, some with a close frame and some by cutting the
// socket. Then the server still answers, stops cleanly, and has reported nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/wire/wire_codec.h"
#include "raw_socket.h"
#include "server_child.h"

namespace {

using namespace platform::wire;

std::string message(const std::vector<ClientRecord>& records) {
  std::vector<std::uint8_t> m;
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m);
  return std::string(m.begin(), m.end());
}

TEST(ServerThreads, JoinsMovesAndClosesFromManyThreadsAtOnce) {
  servertest::ServerChild server({"--port", "0", "--threads", "4", "--grace-seconds", "0"}, 0,
                                 {"TSAN_OPTIONS=halt_on_error=1 exitcode=66"});
  const int port = server.port();
  ASSERT_NE(port, 0) << server.text;

  constexpr int kThreads = 8;
  std::atomic<int> entered{0}, connections{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  auto phone = [&](int t) {
    std::mt19937 random(static_cast<unsigned>(t));
    int round = 0;
    while (std::chrono::steady_clock::now() < until) {
      // Many client addresses, so that the per-address budgets let most of it through.
      const std::string from = "127.0." + std::to_string(1 + t) + "." + std::to_string(1 + round++ % 250);
      servertest::RawWebSocket ws;
      if (!ws.open(port, "/rooms", from)) continue;
      ++connections;
      // A few numbers for everyone: a room lives on the worker its number hashes to, so most
      // connections move there from the worker they came in on.
      const std::string number = std::to_string(50000 + random() % 12);
      const bool create = random() % 2 == 0;
      ws.sendFrame(2, message({Hello{"1.0", "P" + std::to_string(t)}}));
      ws.sendFrame(2, message({create ? ClientRecord{CreateRoom{number, 5, true, true}} : ClientRecord{JoinRoom{number}}}));
      int opcode = 0;
      std::string payload;
      for (int frames = 0; frames < 4 && ws.readFrame(opcode, payload, 500); ++frames) {
        if (opcode != 2) break;
        std::vector<ServerRecord> records;
        if (WireCodec::decode(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), records) != DecodeError::None) break;
        bool in = false, refused = false;
        for (const auto& r : records) {
          in |= std::holds_alternative<RoomEntered>(r);
          refused |= std::holds_alternative<JoinFailed>(r);
        }
        if (in) {
          ++entered;
          ws.sendFrame(2, message({Rpc{1, 0, "Hi", {std::int32_t{t}}}, SetProperty{"player", std::string("P1")}}));
        }
        if (in || refused) break;
      }
      switch (random() % 3) {
        case 0: ws.sendFrame(2, message({LeaveRoom{}})); break;
        case 1: ws.sendFrame(8, std::string("\x03\xe8", 2)); break;
        default: break;  // the socket is cut as it goes out of scope
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(phone, t);
  for (auto& th : threads) th.join();

  EXPECT_GT(connections, 1000);
  EXPECT_GT(entered, 200) << connections << " connections";
  EXPECT_EQ(servertest::statusOf(servertest::httpGet(port, "/version.txt")), 200) << "still serving";
  ::kill(server.pid, SIGINT);
  EXPECT_EQ(server.wait(20000), 0) << server.text;
  EXPECT_EQ(server.text.find("ThreadSanitizer"), std::string::npos) << server.text;
}

}  // namespace
