#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pilorin_server.h"
#include "platform/net/client/beast_transport.h"
#include "platform/net/client/room_client.h"
#include "../net/event_log.h"

namespace servertest {

// pilorin-server on a free loopback port, on its own thread, with a room clock the test moves.
class LiveServer {
 public:
  explicit LiveServer(server::ServerOptions options = {});
  ~LiveServer();
  int port() const { return port_; }
  std::string roomsUrl(int port = 0) const { return "ws://127.0.0.1:" + std::to_string(port ? port : port_) + "/rooms"; }
  void advance(std::int64_t ms) { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_{1000};
  std::unique_ptr<server::PilorinServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// A phone on a real socket.
struct SocketPhone {
  explicit SocketPhone(std::string nick, platform::RoomClientConfig config = {}) : nickname(std::move(nick)),
      client(std::make_unique<platform::RoomClient>(std::make_unique<platform::BeastTransport>(),
                                                    platform::steadyNetClock(), config)) {
    client->addListener(&events);
  }
  std::string nickname;
  std::unique_ptr<platform::RoomClient> client;
  nettest::EventLog events;
};

// Runs frames on the phones (poll, flush, a millisecond's rest) until `done` or 5 s pass.
bool frames(const std::vector<SocketPhone*>& phones, const std::function<bool()>& done, int timeoutMs = 5000);
// Frames until every phone has at least `count` more event lines than before... or the wait ends.
bool connectAll(LiveServer& server, const std::vector<SocketPhone*>& phones, const std::string& version = "1.0");

}  // namespace servertest
