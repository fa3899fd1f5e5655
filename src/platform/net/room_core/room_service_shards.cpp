#include "platform/net/room_core/room_service.h"

// Rooms over several services of one server: a connection that reaches a room of another
// service moves there with its limits and the records still to handle.

namespace platform {

using namespace wire;

void RoomService::setShard(int index, int count, RoomOwner owner, std::shared_ptr<AddressLimits> addresses) {
  shardIndex_ = index;
  shardCount_ = count < 1 ? 1 : count;
  owner_ = std::move(owner);
  if (addresses) addresses_ = std::move(addresses);
  // Ids stay unique over all the services: this one's are index + 1 + k * count.
  nextId_ = static_cast<ConnectionId>(index) + 1;
}

bool RoomService::routeAway(Conn& c, const std::string& key) {
  if (!owner_ || shardCount_ <= 1) return false;
  const int shard = owner_(key);
  if (shard == shardIndex_ || shard < 0 || shard >= shardCount_) return false;
  c.moveTo = shard;
  return true;
}

void RoomService::moveOut(Conn& c) {
  // What it was sent so far leaves first, in order; that send may drop it.
  if (c.dirty) sendPending(c);
  if (c.closed) return;
  auto it = conns_.find(c.id);
  if (it == conns_.end()) return;
  Transfer t;
  t.id = c.id;
  t.shard = c.moveTo;
  t.conn = std::move(it->second);
  conns_.erase(it);
  transfers_.push_back(std::move(t));
}

std::vector<RoomService::Transfer> RoomService::takeTransfers() {
  std::vector<Transfer> out;
  out.swap(transfers_);
  return out;
}

ConnectionId RoomService::accept(Transfer transfer, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  const ConnectionId id = nextId_;
  nextId_ += static_cast<ConnectionId>(shardCount_);
  Conn& c = *transfer.conn;
  c.id = id;
  c.moveTo = -1;
  c.dirty = false;
  c.heardFrom = 0;
  c.complete = false;
  c.pending.clear();
  c.pendingRecords = 0;
  conns_[id] = std::move(transfer.conn);
  return id;
}

void RoomService::resume(ConnectionId id, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  Conn* c = findConn(id);
  if (!c) return;
  runHeld(*c);
}

}  // namespace platform
