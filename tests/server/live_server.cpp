#include "live_server.h"

#include <chrono>

namespace servertest {

LiveServer::LiveServer(server::ServerOptions options) {
  options.host = "127.0.0.1";
  options.port = 0;
  options.tickMs = 5;
  options.logToStderr = false;
  // Several room workers whatever the machine, so joins move between threads in every test.
  if (options.threads == 0) options.threads = 4;
  // The test moves the room clock in jumps; a heartbeat time-out would then hit everyone.
  if (options.rooms.idleTimeoutMs == platform::RoomServiceConfig{}.idleTimeoutMs) options.rooms.idleTimeoutMs = 3600 * 1000;
  options.clock = [this] { return now_.load(); };
  server_ = std::make_unique<server::PilorinServer>(options);
  port_ = server_->start();
  thread_ = std::thread([this] { server_->run(); });
}

LiveServer::~LiveServer() {
  server_->stop();
  thread_.join();
}

bool frames(const std::vector<SocketPhone*>& phones, const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    for (SocketPhone* p : phones) p->client->poll();
    if (done()) return true;
    for (SocketPhone* p : phones) p->client->flush();
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool connectAll(LiveServer& server, const std::vector<SocketPhone*>& phones, const std::string& version) {
  for (SocketPhone* p : phones) p->client->connect(server.roomsUrl(), version, p->nickname);
  return frames(phones, [&] {
    for (SocketPhone* p : phones) {
      if (!p->client->isConnected()) return false;
    }
    return true;
  });
}

}  // namespace servertest
