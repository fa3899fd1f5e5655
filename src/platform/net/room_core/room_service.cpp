/*
 * Turns incoming messages into records, runs them in order per connection, and ends connections,
 * rooms and seats. receive charges the budgets, decodes, and either stores the records behind an
 * open directory question or passes them to handleRecords, which runs them until the connection
 * closes, breaks a rule, moves or waits; runHeld picks up what was kept back. Each public call
 * that can end something holds a Reentry, and closeConn and dropRoom only move the object to a
 * closed list, so references further up the stack stay good until reap.
 */
#include "platform/net/room_core/room_service.h"

#include <random>

#include "platform/net/wire/wire_codec.h"

namespace platform {

using namespace wire;

namespace {

// Each 32-bit word gives four bytes, lowest first, and the test on i + k cuts the last word short:
// for size 6 the second word fills only bytes 4 and 5.
void systemRandomBytes(std::uint8_t* out, std::size_t size) {
  static std::random_device device;
  for (std::size_t i = 0; i < size; i += 4) {
    const unsigned int word = device();
    for (std::size_t k = 0; k < 4 && i + k < size; ++k) out[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
}

}  // namespace

RoomService::RoomService(RoomServiceConfig config, ServiceOutput& output, RandomBytes randomBytes)
    : config_(config), output_(output), randomBytes_(std::move(randomBytes)) {
  if (!randomBytes_) randomBytes_ = systemRandomBytes;
}

RoomService::~RoomService() = default;

// The version is part of the key, so clients of versions 1.0 and 1.1 asking for the same room name
// get two separate rooms.
std::string RoomService::roomKey(const std::string& appVersion, const std::string& name) {
  // Names hold no control characters, so the newline cannot be forged into either part.
  return appVersion + '\n' + name;
}

std::size_t RoomService::memberCount() const {
  std::size_t n = 0;
  for (const auto& [key, room] : rooms_) {
    for (const auto& seat : room->seats) n += seat ? 1 : 0;
  }
  return n;
}

std::size_t RoomService::seatFootprint(const std::string& roomKey, int seat) const {
  auto it = rooms_.find(roomKey);
  // The range test must come before the array is indexed; index 0 exists but is never a seat.
  if (it == rooms_.end() || seat < 1 || seat > kMaxSeats || !it->second->seats[seat]) return 0;
  const Member& m = *it->second->seats[seat];
  std::size_t bytes = sizeof(Member) + m.nickname.capacity() + m.ring.footprint();
  for (const auto& [key, value] : m.properties) {
    bytes += sizeof(Property) + key.capacity();
    if (const auto* text = std::get_if<std::string>(&value)) bytes += text->capacity();
  }
  return bytes;
}

RoomService::Conn* RoomService::findConn(ConnectionId id) {
  auto it = conns_.find(id);
  return it == conns_.end() ? nullptr : it->second.get();
}

void RoomService::reap() {
  closedConns_.clear();
  closedRooms_.clear();
}

void RoomService::dropRoom(const std::string& key) {
  auto it = rooms_.find(key);
  if (it == rooms_.end()) return;
  addresses_->roomEnded(it->second->creatorAddress);
  if (directory_) directory_->release(key);
  // The Room keeps its place in memory when its pointer moves, so a caller's reference to it, or a
  // key that is the room's own string, stays valid after the erase.
  closedRooms_.push_back(std::move(it->second));
  rooms_.erase(it);
}

ConnectionId RoomService::open(std::int64_t nowMs, const std::string& address) {
  Reentry busy(*this);
  now_ = nowMs;
  if (!addresses_->admitConnection(address, nowMs)) {
    counters_.limitHit(ServiceLimit::ConnectionsPerAddress);
    capBites("room connections per address");
    return 0;
  }
  const ConnectionId id = nextId_;
  // Stepping by the service count keeps ids apart between services that start at different
  // offsets: with four services, one starting at 2 hands out 2, 6, 10.
  nextId_ += static_cast<ConnectionId>(shardCount_);
  auto& slot = conns_[id];
  slot = std::make_unique<Conn>();
  Conn& c = *slot;
  c.id = id;
  c.address = address;
  // Counts as a first sign of life, so tick gives a silent newcomer the whole idle time-out.
  c.lastReceiveMs = nowMs;
  c.messages = TokenBucket(config_.messageBurst, config_.messagesPerSecond, nowMs);
  c.records = TokenBucket(config_.recordBurst, config_.recordsPerSecond, nowMs);
  c.bytes = TokenBucket(config_.byteBurst, config_.bytesPerSecond, nowMs);
  c.failedJoins = TokenBucket(config_.failedJoinBurst, config_.failedJoinsPerSecond, nowMs);
  return id;
}

void RoomService::receive(ConnectionId id, const std::uint8_t* data, std::size_t size, std::int64_t nowMs) {
  Reentry busy(*this);
  Conn* found = findConn(id);
  if (!found) return;
  Conn& c = *found;
  now_ = nowMs;
  c.lastReceiveMs = nowMs;
  if (size > kMaxClientMessageBytes) {
    counters_.limitHit(ServiceLimit::MessageSize);
    return closeConn(id, CloseCode::TooBig, "message too large", true);
  }
  // Charged before decoding, so a client over its rate costs no decoding work; the record budget
  // has to wait until the records are counted.
  if (!c.messages.take(1, nowMs) || !c.bytes.take(static_cast<double>(size), nowMs)) {
    counters_.limitHit(ServiceLimit::MessageRate);
    return closeConn(id, CloseCode::PolicyViolation, "rate limit exceeded", true);
  }
  // Decoding happens on arrival even while the connection waits for the directory, so callsIn sees
  // messages in the order they came and a malformed one closes the connection at once.
  const DecodeError error = WireCodec::decode(data, size, records_, &c.callsIn);
  if (error != DecodeError::None) {
    return closeConn(id, CloseCode::ProtocolError, std::string("bad message: ") + WireCodec::errorText(error), true);
  }
  if (!c.records.take(static_cast<double>(records_.size()), nowMs)) {
    counters_.limitHit(ServiceLimit::MessageRate);
    return closeConn(id, CloseCode::PolicyViolation, "rate limit exceeded", true);
  }
  if (c.asked != 0) {
    // It waits for the room directory: the message is handled after the answer, in order.
    c.waitingRecords += records_.size();
    if (c.waitingRecords > config_.maxWaitingRecords) {
      counters_.limitHit(ServiceLimit::WaitingRecords);
      return closeConn(id, CloseCode::PolicyViolation, "too much sent while waiting for a room", true);
    }
    c.later.push_back(std::move(records_));
    records_.clear();
    return;
  }
  // Handling a record can end this very connection (its own replies overflowing what its peer
  // reads); the rest of the message is then ignored. The records are moved out first, since the
  // handlers of a nested call would reuse records_.
  std::vector<ClientRecord> records = std::move(records_);
  records_.clear();
  c.snapshotBytes = 0;
  handleRecords(c, records);
  records.clear();
  // A nested receive may have left its own buffer in records_; that one is then kept and this one
  // freed.
  if (records_.capacity() == 0) records_ = std::move(records);  // keep the buffer for the next message
}

void RoomService::handleRecords(Conn& c, std::vector<ClientRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Counted before the handler runs, which may take the connection out of its room. A create or
    // join is met while still in the lobby, so it isn't counted.
    if (c.state == Conn::State::InRoom && c.room && isRoomRecord(records[i])) ++c.room->seats[c.seat]->received;
    std::visit([&](auto& m) { handle(c, m); }, records[i]);
    if (c.closed) break;
    // fail only marks the connection, so the handler could return normally; the actual close
    // happens here, before the next record.
    if (c.doomed) {
      closeConn(c.id, c.doomCode, c.doomReason, true);
      break;
    }
    if (c.moveTo >= 0) {
      // The record that asked for the other service's room is handled there, and the rest after it.
      c.held.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(i)),
                    std::make_move_iterator(records.end()));
      moveOut(c);
      break;
    }
    if (c.asked != 0) {
      // The record waits for the directory's answer, and the rest of the message behind it.
      c.asking = std::move(records[i]);
      // Starts one past i because the record itself went into asking, whereas a move keeps it in
      // held. Stopping at i = 2 of five records, a wait holds 3 and 4, a move 2, 3 and 4.
      c.held.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                    std::make_move_iterator(records.end()));
      break;
    }
  }
}

void RoomService::runHeld(Conn& c) {
  // Moved out first, because handleRecords fills c.held again if the connection stops once more.
  std::vector<ClientRecord> records = std::move(c.held);
  c.held.clear();
  handleRecords(c, records);
  // Messages not reached stay in later, in order, for the next runHeld.
  while (!c.closed && c.asked == 0 && c.moveTo < 0 && !c.later.empty()) {
    records = std::move(c.later.front());
    c.later.pop_front();
    c.waitingRecords -= records.size();
    c.snapshotBytes = 0;  // a message of its own
    handleRecords(c, records);
  }
}

void RoomService::closed(ConnectionId id, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  // The transport already knows the connection is gone, so the output is told nothing and queued
  // records are dropped.
  closeConn(id, CloseCode::GoingAway, "connection lost", false);
}

void RoomService::tick(std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  // Ids are collected first, since closeConn erases from conns_ and would break the loop over it.
  std::vector<ConnectionId> silent;
  for (auto& [id, c] : conns_) {
    if (nowMs - c->lastReceiveMs > config_.idleTimeoutMs) silent.push_back(id);
  }
  for (ConnectionId id : silent) closeConn(id, CloseCode::GoingAway, "heartbeat timeout", true);

  std::vector<std::pair<std::string, int>> expired;
  for (auto& [key, room] : rooms_) {
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      const auto& m = room->seats[seat];
      // An overflowed seat goes without waiting out its grace, as the ring no longer holds all the
      // player missed.
      if (m && m->conn == 0 && (m->overflowed || nowMs - m->awaySinceMs >= graceOf(*room))) expired.emplace_back(key, seat);
    }
  }
  for (const auto& [key, seat] : expired) {
    // Looked up again for each seat, because removing an earlier one may have ended the room.
    auto it = rooms_.find(key);
    if (it != rooms_.end()) removeMember(*it->second, seat);
  }
  if (nowMs - lastSweepMs_ >= 1000) {
    lastSweepMs_ = nowMs;
    addresses_->sweep(nowMs);
  }
}

void RoomService::closeAll(CloseCode code, const std::string& reason) {
  Reentry busy(*this);
  std::vector<ConnectionId> ids;
  for (auto& [id, c] : conns_) ids.push_back(id);
  // Closing one connection can close others from inside the send; closeConn ignores ids already
  // gone.
  for (ConnectionId id : ids) closeConn(id, code, reason, true);
}

void RoomService::fail(Conn& c, CloseCode code, std::string reason) {
  // The first broken rule decides the close code and reason; later ones are ignored.
  if (c.doomed) return;
  c.doomed = true;
  c.doomCode = code;
  c.doomReason = std::move(reason);
}

void RoomService::capBites(const std::string& what) {
  auto [it, first] = capLoggedMs_.try_emplace(what, now_);
  // Measured from the last logged hit, and silent hits don't move it: hits at 0, 30000 and 60000
  // ms log the first and third.
  if (!first && now_ - it->second < 60000) return;
  it->second = now_;
  if (log_) log_("room service: limit reached: " + what);
}

void RoomService::closeConn(ConnectionId id, CloseCode code, const std::string& reason, bool tellOutput) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;  // already closed: a drop reported from inside a send
  // Unlisted first, so nothing reached from here (a broadcast, a nested drop) finds it again.
  std::unique_ptr<Conn> owned = std::move(it->second);
  conns_.erase(it);
  Conn& c = *owned;
  c.closed = true;
  addresses_->connectionClosed(c.address);
  // Keeps c alive until reap, and with it the reason when that is the connection's own doomReason.
  closedConns_.push_back(std::move(owned));
  std::vector<std::uint8_t> last = std::move(c.pending);
  c.pending.clear();
  c.pendingRecords = 0;
  // The player only becomes away here; the seat is kept for a rejoin until tick finds its grace
  // over.
  if (c.state == Conn::State::InRoom && c.room) deactivateMember(*c.room, c.seat);
  if (tellOutput) {
    // pending starts with the message header, so a size no larger than that means no record was
    // queued. What was queued leaves before the close, so the client still gets its last replies.
    if (last.size() > WireCodec::kHeaderBytes) output_.sendMessage(id, last);
    output_.closeConnection(id, code, reason);
  }
  // Ordinary endings, among them lost connections and heartbeat time-outs, stay out of the log.
  if (log_ && code != CloseCode::Normal && code != CloseCode::GoingAway) {
    log_("room service: connection " + std::to_string(id) + " closed: " + reason);
  }
}

}  // namespace platform
