#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "server_options.h"

namespace server {

// pilorin-server: the web client's files, /version.txt, and the room service on /rooms. HTTP
// runs on the thread that calls run(); the rooms run on their own worker threads.
class PilorinServer {
 public:
  explicit PilorinServer(ServerOptions options);
  ~PilorinServer();

  // Binds and listens; returns the port (the chosen one for port 0). Throws std::runtime_error.
  std::uint16_t start();
  // Runs the event loop until stop() (or a stop signal after stopOnSignals()).
  void run();
  // Safe from any thread: closes every room connection with "going away", then ends run().
  void stop();
  // Safe from any thread. With other nodes (--redis): this node takes no new rooms and serves
  // its matches until the last room ends or the drain time is over, then stops. Alone: stop().
  void drain();
  // SIGINT and SIGTERM stop; with other nodes SIGTERM drains first, and a second SIGTERM or a
  // SIGINT stops at once. Also: SIGUSR1 logs statusLine().
  void stopOnSignals();
  // What the server holds now: open sockets and, over all room workers, room connections, rooms,
  // players holding a seat and client addresses with budgets remembered; with other nodes also
  // whether the room directory is reachable and whether the node is draining. Blocks for a
  // moment on each worker.
  std::string statusLine();
  std::string url() const;
  std::uint16_t port() const;
  int roomThreads() const;

 private:
  void waitForStatusSignal();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
