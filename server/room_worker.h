#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "metrics_types.h"
#include "platform/net/room_core/room_service.h"
#include "platform/net/wire/net_clock.h"
#include "room_connection.h"

struct epoll_event;

namespace server {

struct RoomWorkerSettings {
  platform::RoomServiceConfig rooms;
  platform::NetClock clock;
  std::int64_t tickMs = 100;
  std::int64_t flushMs = 4;
  std::function<void(const std::string&)> log;
};

// One thread of the room service: its own poll loop, its share of the rooms (a room service of
// its own) and the connections of those rooms. Nothing of it is touched from another thread
// but its mailbox, which takes new connections, connections moving in from another worker and
// the room directory's answers; the per-message path takes no lock.
//
// A loop pass reads what arrived (one read per ready socket, again only when it filled the
// buffer), hands each whole message to the room service, then flushes: each recipient's queued
// records leave as one message, in one write. With a flush window of N ms, a recipient's records
// gather for N ms from the first one, or until they hold a message from each of its table mates,
// so a phone hears its four table mates in one message instead of four; a window of 0 flushes
// at the end of every pass.
class RoomWorker : private platform::ServiceOutput {
 public:
  // Where connections go that ask for another worker's room.
  using Forward = std::function<void(int shard, std::unique_ptr<RoomConnection>, platform::RoomService::Transfer)>;

  // `addresses`: the per-address budgets, shared by all the workers.
  RoomWorker(int index, int count, RoomWorkerSettings settings, platform::RoomService::RoomOwner owner,
             std::shared_ptr<platform::AddressLimits> addresses, Forward forward);
  ~RoomWorker() override;

  // Before start(): the room directory shared with other nodes (none: this node alone). It must
  // outlive the worker's loop; answers that come after the loop has ended are dropped.
  void setDirectory(platform::RoomDirectory* directory);
  void start();
  // Any thread: a connection fresh from its upgrade, with the bytes already read after it.
  void adopt(int fd, std::vector<std::uint8_t> alreadyRead, std::string address, ConnectionGate::Ticket ticket);
  // Any thread: a connection moving in from another worker.
  void moveIn(std::unique_ptr<RoomConnection> connection, platform::RoomService::Transfer transfer);
  // Any thread: closes every connection with "going away" and ends the thread soon after.
  void stop();
  void join();
  // Any thread but the worker's: runs `task` on the worker's thread and waits for it (counts for
  // the status line); once the worker's loop has ended it does nothing.
  void runOnWorker(const std::function<void(platform::RoomService&)>& task);
  // What it counts, read by a metrics scrape on any thread.
  const WorkerMetrics& metrics() const { return metrics_; }
  const platform::RoomServiceCounters& serviceCounters() const { return service_.counters(); }

 private:
  struct Arrival {
    std::unique_ptr<RoomConnection> connection;
    platform::RoomService::Transfer transfer;
    bool moved = false;
  };
  // Where the directory's answers wait for the loop. The directory's Replies hold it, so an
  // answer that comes after the worker is gone finds it closed instead of a freed worker.
  struct AnswerBox {
    std::mutex mutex;
    int wakeFd = -1;  // -1 once the loop has ended
    std::vector<std::pair<std::uint64_t, platform::DirectoryAnswer>> answers;
  };

  void run();
  void drainMailbox();
  // The worker's gauges for a scrape, at each tick.
  void publishGauges(std::int64_t realMs);
  void wake();
  void arrive(Arrival arrival);
  void watch(RoomConnection& c);
  void watchWrites(RoomConnection& c);
  // Handles what the connection kept unread and, with `read`, what its socket holds.
  void pump(RoomConnection& c, bool read);
  void writable(RoomConnection& c);
  void handleInput(RoomConnection& c, std::uint8_t* data, std::size_t size, std::size_t& pos);
  void forwardIfMoving(RoomConnection& c);
  // Marks the connections the service has let go to another worker; returns them.
  std::vector<RoomConnection*> markMoves();
  void handleAnswers();
  // The service no longer hears of it: tells it the connection is gone (once).
  void lost(RoomConnection& c);
  void beginClose(RoomConnection& c, std::uint16_t code, const std::string& reason);
  void finishIfDone(RoomConnection& c);
  void kill(RoomConnection& c);
  void reapDead();
  // Until the next tick, flush or the end of a shutdown, in microseconds.
  std::int64_t waitUs(std::int64_t now) const;
  int poll(epoll_event* events, int max, std::int64_t waitUs);

  void sendMessage(platform::ConnectionId id, const std::vector<std::uint8_t>& message) override;
  void closeConnection(platform::ConnectionId id, platform::CloseCode code, const std::string& reason) override;

  const int index_;
  RoomWorkerSettings settings_;
  platform::RoomService service_;
  Forward forward_;
  int epoll_ = -1;
  int wakeFd_ = -1;
  bool finePoll_ = true;  // the kernel waits to the microsecond (epoll_pwait2)
  std::thread thread_;

  std::mutex mailboxMutex_;
  std::vector<Arrival> mailbox_;
  std::vector<std::function<void()>> tasks_;
  std::shared_ptr<AnswerBox> answers_ = std::make_shared<AnswerBox>();
  bool stopAsked_ = false;
  bool finished_ = false;  // the loop has ended

  std::vector<std::uint8_t> readBuffer_;  // every read of this worker goes here first
  std::unordered_map<RoomConnection*, std::unique_ptr<RoomConnection>> owned_;
  std::unordered_map<platform::ConnectionId, RoomConnection*> byId_;
  std::vector<RoomConnection*> closing_;  // waiting for the peer's close frame
  std::vector<RoomConnection*> dead_;
  std::int64_t nextTickMs_ = 0;
  std::int64_t nextFlushMs_ = -1;
  std::int64_t stopAtMs_ = -1;
  WorkerMetrics metrics_;
};

}  // namespace server
