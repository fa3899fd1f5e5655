#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "room_worker.h"

namespace server {

// The room service over N worker threads. A room lives on the worker its key hashes to, with
// the connections of its players; a new connection starts on the next worker in turn and moves
// to the room's worker when it creates, joins or rejoins a room there (it keeps its limits and
// everything it sent). With one thread it is the single-threaded service it always was.
class RoomHost {
 public:
  RoomHost(RoomWorkerSettings settings, int threads);
  ~RoomHost();

  // Before start(): every worker's rooms are shared with other nodes through `directory`, which
  // must outlive the workers' loops (null: this node alone).
  void setDirectory(platform::RoomDirectory* directory);
  void start();
  // A socket fresh from its upgrade to /rooms, with the bytes read after the request. Called
  // from the HTTP thread.
  void adopt(int fd, std::vector<std::uint8_t> alreadyRead, std::string address, ConnectionGate::Ticket ticket);
  // Closes every room connection with "going away"; the workers end shortly after.
  void shutdown();
  void join();
  int threadCount() const { return static_cast<int>(workers_.size()); }
  RoomWorker& worker(int index) { return *workers_[static_cast<std::size_t>(index)]; }
  // The worker that owns the room under `roomKey`.
  static int ownerOf(const std::string& roomKey, int threads);

 private:
  std::vector<std::unique_ptr<RoomWorker>> workers_;
  std::size_t nextWorker_ = 0;
};

}  // namespace server
