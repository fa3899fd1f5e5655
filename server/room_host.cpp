/*
 * Spreads sockets and rooms over a fixed set of workers. Sockets are dealt out in turn, rooms are
 * placed by hash, and a connection whose room belongs elsewhere crosses over through a callback
 * given to each worker.
 */
#include "room_host.h"

#include <functional>

namespace server {

int RoomHost::ownerOf(const std::string& roomKey, int threads) {
  return threads <= 1 ? 0 : static_cast<int>(std::hash<std::string>{}(roomKey) % static_cast<std::size_t>(threads));
}

RoomHost::RoomHost(RoomWorkerSettings settings, int threads) {
  // adopt() takes a remainder by the worker count, so there must be at least one.
  if (threads < 1) threads = 1;
  const auto owner = [threads](const std::string& key) { return ownerOf(key, threads); };
  const auto forward = [this](int shard, std::unique_ptr<RoomConnection> c, platform::RoomService::Transfer t) {
    workers_[static_cast<std::size_t>(shard)]->moveIn(std::move(c), std::move(t));
  };
  // One set of per-address budgets for all the workers: an address gets no more by spreading out.
  const auto addresses = std::make_shared<platform::AddressLimits>(settings.rooms);
  for (int i = 0; i < threads; ++i) {
    workers_.push_back(std::make_unique<RoomWorker>(i, threads, settings, owner, addresses, forward));
  }
}

// Every worker is told to stop before the first join, and all are joined before workers_ is freed,
// since the forward callback reaches from one worker into another.
RoomHost::~RoomHost() {
  shutdown();
  join();
}

void RoomHost::setDirectory(platform::RoomDirectory* directory) {
  for (auto& w : workers_) w->setDirectory(directory);
}

void RoomHost::start() {
  for (auto& w : workers_) w->start();
}

void RoomHost::adopt(int fd, std::vector<std::uint8_t> alreadyRead, std::string address, ConnectionGate::Ticket ticket) {
  workers_[nextWorker_++ % workers_.size()]->adopt(fd, std::move(alreadyRead), std::move(address), std::move(ticket));
}

void RoomHost::shutdown() {
  for (auto& w : workers_) w->stop();
}

void RoomHost::join() {
  for (auto& w : workers_) w->join();
}

}  // namespace server
