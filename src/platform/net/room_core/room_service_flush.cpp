#include "platform/net/room_core/room_service.h"

#include "platform/net/wire/wire_codec.h"

// Queueing records for connections and the rule for when a connection's queue leaves as one
// message; a room's records to its seats go through their replay rings.

namespace platform {

using namespace wire;

void RoomService::sendPending(Conn& c) {
  c.dirty = false;
  handOver(c);
}

void RoomService::handOver(Conn& c) {
  // The buffer is taken off the connection while it is out (a send can come back into the
  // service and queue to this very connection), then given back for the next message.
  std::vector<std::uint8_t> message;
  message.swap(c.pending);
  c.pendingRecords = 0;
  c.heardFrom = 0;
  c.complete = false;
  if (message.size() > WireCodec::kHeaderBytes) output_.sendMessage(c.id, message);
  if (!c.closed && c.pending.empty()) {
    message.clear();
    c.pending.swap(message);
  }
}

void RoomService::flush() {
  Reentry busy(*this);
  // By index: a send can drop a peer that does not read, and the news of it queues more.
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    Conn* c = findConn(dirty_[i].id);
    if (c && c->dirty) sendPending(*c);
  }
  dirty_.clear();
  complete_.clear();
}

std::int64_t RoomService::flushDue(std::int64_t nowMs, std::int64_t windowMs) {
  Reentry busy(*this);
  // A send can drop a peer and the news of it queue more (appended to the lists), so the walks
  // are by index.
  for (std::size_t i = 0; i < complete_.size(); ++i) {
    Conn* c = findConn(complete_[i]);
    if (c && c->dirty && c->complete) sendPending(*c);
  }
  complete_.clear();
  // dirty_ is in first-record order, so the due ones are a prefix of it, once the entries of
  // batches that already left are passed over.
  std::size_t done = 0;
  std::int64_t next = -1;
  for (; done < dirty_.size(); ++done) {
    Conn* found = findConn(dirty_[done].id);
    if (!found || !found->dirty || found->batch != dirty_[done].batch) continue;
    Conn& c = *found;
    if (nowMs - c.dirtySinceMs < windowMs) {
      next = c.dirtySinceMs + windowMs;
      break;
    }
    sendPending(c);
  }
  dirty_.erase(dirty_.begin(), dirty_.begin() + static_cast<std::ptrdiff_t>(done));
  return next;
}

void RoomService::queueBytes(Conn& c, const std::uint8_t* data, std::size_t size, int fromSeat) {
  if (c.closed) return;
  // A message holds what a client accepts: at most so many bytes and so many records.
  if (!c.pending.empty() &&
      (c.pending.size() + size > kMaxServerMessageBytes || c.pendingRecords == kMaxRecordsPerMessage)) {
    handOver(c);
    if (c.closed) return;  // that send dropped it
  }
  if (c.pending.empty()) WireCodec::beginMessage(c.pending);
  c.pending.insert(c.pending.end(), data, data + size);
  ++c.pendingRecords;
  if (!c.dirty) {
    c.dirty = true;
    c.dirtySinceMs = now_;
    ++c.batch;
    dirty_.push_back(Dirty{c.id, c.batch});
  }
  if (fromSeat > 0) heard(c, fromSeat);
}

static_assert(kMaxSeats < 8, "a bit per seat fits heardFrom");

void RoomService::heard(Conn& c, int seat) {
  if (c.complete || c.state != Conn::State::InRoom || !c.room) return;
  c.heardFrom = static_cast<std::uint8_t>(c.heardFrom | (1u << seat));
  unsigned others = 0;
  for (int s = 1; s <= kMaxSeats; ++s) {
    const auto& m = c.room->seats[s];
    if (s != c.seat && m && m->conn != 0) others |= 1u << s;
  }
  if (others != 0 && (c.heardFrom & others) == others) {
    c.complete = true;
    complete_.push_back(c.id);
  }
}

std::size_t RoomService::queue(Conn& c, const ServerRecord& record, int fromSeat) {
  scratch_.clear();
  WireCodec::encode(record, scratch_, c.numberedCalls ? &c.callsOut : nullptr);
  if (const auto* failed = std::get_if<JoinFailed>(&record)) counters_.refused(failed->op, failed->code);
  queueBytes(c, scratch_.data(), scratch_.size(), fromSeat);
  return scratch_.size();
}

RoomService::Conn* RoomService::memberConn(Room& r, int seat) {
  const auto& m = r.seats[seat];
  if (!m || m->conn == 0) return nullptr;
  return findConn(m->conn);
}

void RoomService::broadcast(Room& r, const ServerRecord& record, int exceptSeat) {
  // In a buffer of its own: a send on the way can drop a peer from inside it, and the news of the
  // drop is broadcast before this record has reached the seats after that peer.
  std::vector<std::uint8_t> bytes;
  WireCodec::encode(record, bytes);
  // What a seat's doing sends to everyone else at the table counts as heard from that seat.
  for (int seat = 1; seat <= kMaxSeats; ++seat) {
    if (seat != exceptSeat) toMember(r, seat, record, bytes.data(), bytes.size(), exceptSeat);
  }
}

void RoomService::toMember(Room& r, int seat, const ServerRecord& record, int fromSeat) {
  scratch_.clear();
  WireCodec::encode(record, scratch_);
  toMember(r, seat, record, scratch_.data(), scratch_.size(), fromSeat);
}

void RoomService::toMember(Room& r, int seat, const ServerRecord& record, const std::uint8_t* data, std::size_t size,
                           int fromSeat) {
  auto& m = r.seats[seat];
  if (!m) return;
  if (!m->overflowed) {
    // Kept with the names written out: a resumed seat reads it on a connection of its own.
    m->ring.push(data, size);
    // While the player is here only the latest records are kept; while away, all since it left.
    if (m->conn != 0) m->ring.trim(m->ring.last());
    else if (!m->ring.trim(m->awayFrom)) m->overflowed = true;
  }
  Conn* to = memberConn(r, seat);
  if (!to) return;
  // Only a call carries a name to number, and only for a connection that reads numbers.
  if (!to->numberedCalls || !std::holds_alternative<RpcCall>(record)) return queueBytes(*to, data, size, fromSeat);
  std::vector<std::uint8_t> numbered;
  WireCodec::encode(record, numbered, &to->callsOut);
  queueBytes(*to, numbered.data(), numbered.size(), fromSeat);
}

}  // namespace platform
