#include "platform/net/room_core/room_service.h"

#include <random>

#include "platform/net/room_core/node_url.h"
#include "platform/net/wire/wire_codec.h"

namespace platform {

using namespace wire;

namespace {

bool sameToken(const RejoinToken& a, const RejoinToken& b) {
  // Constant time: the comparison does not stop at the first differing byte.
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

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
  closedRooms_.push_back(std::move(it->second));
  rooms_.erase(it);
}

void RoomService::setShard(int index, int count, RoomOwner owner, std::shared_ptr<AddressLimits> addresses) {
  shardIndex_ = index;
  shardCount_ = count < 1 ? 1 : count;
  owner_ = std::move(owner);
  if (addresses) addresses_ = std::move(addresses);
  // Ids stay unique over all the services: this one's are index + 1 + k * count.
  nextId_ = static_cast<ConnectionId>(index) + 1;
}

void RoomService::setDirectory(RoomDirectory* directory, AnswerPost post) {
  directory_ = directory;
  post_ = std::move(post);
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
  nextId_ += static_cast<ConnectionId>(shardCount_);
  auto& slot = conns_[id];
  slot = std::make_unique<Conn>();
  Conn& c = *slot;
  c.id = id;
  c.address = address;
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
  if (!c.messages.take(1, nowMs) || !c.bytes.take(static_cast<double>(size), nowMs)) {
    counters_.limitHit(ServiceLimit::MessageRate);
    return closeConn(id, CloseCode::PolicyViolation, "rate limit exceeded", true);
  }
  const DecodeError error = WireCodec::decode(data, size, records_);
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
  if (records_.capacity() == 0) records_ = std::move(records);  // keep the buffer for the next message
}

void RoomService::handleRecords(Conn& c, std::vector<ClientRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (c.state == Conn::State::InRoom && c.room && isRoomRecord(records[i])) ++c.room->seats[c.seat]->received;
    std::visit([&](auto& m) { handle(c, m); }, records[i]);
    if (c.closed) break;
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
      c.held.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                    std::make_move_iterator(records.end()));
      break;
    }
  }
}

void RoomService::runHeld(Conn& c) {
  std::vector<ClientRecord> records = std::move(c.held);
  c.held.clear();
  handleRecords(c, records);
  while (!c.closed && c.asked == 0 && c.moveTo < 0 && !c.later.empty()) {
    records = std::move(c.later.front());
    c.later.pop_front();
    c.waitingRecords -= records.size();
    c.snapshotBytes = 0;  // a message of its own
    handleRecords(c, records);
  }
}

void RoomService::ask(Conn& c, const std::string& key, bool claim) {
  const std::uint64_t question = nextQuestion_++;
  questions_[question] = Question{c.id, key, claim, c.address};
  if (claim) claiming_.insert(key);
  c.asked = question;
  RoomDirectory::Reply reply = [post = post_, question](DirectoryAnswer answer) { post(question, std::move(answer)); };
  if (claim) directory_->claim(key, c.address, std::move(reply));
  else directory_->find(key, c.address, std::move(reply));
}

void RoomService::answered(std::uint64_t question, DirectoryAnswer answer, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  auto it = questions_.find(question);
  if (it == questions_.end()) return;
  const Question q = std::move(it->second);
  questions_.erase(it);
  if (q.claim) claiming_.erase(q.key);
  Conn* found = findConn(q.conn);
  if (!found || found->asked != question) {
    // It went away meanwhile: a number claimed for it is nobody's room.
    if (q.claim && answer.kind == DirectoryAnswer::Kind::Here) directory_->release(q.key);
    if (q.claim) addresses_->createAbandoned(q.address, now_);
    return;
  }
  Conn& c = *found;
  c.asked = 0;
  ClientRecord record = std::move(c.asking);
  c.asking = ClientRecord{};
  if (auto* create = std::get_if<CreateRoom>(&record)) claimAnswered(c, *create, q.key, answer);
  else if (auto* join = std::get_if<JoinRoom>(&record)) findAnswered(c, *join, answer);
  else if (auto* rejoin = std::get_if<RejoinRoom>(&record)) findAnswered(c, *rejoin, answer);
  if (!c.closed) runHeld(c);
}

void RoomService::claimAnswered(Conn& c, CreateRoom& m, const std::string& key, const DirectoryAnswer& a) {
  if (a.kind != DirectoryAnswer::Kind::Here) addresses_->createAbandoned(c.address, now_);
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Create, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Create, a.failure);
  // The number is this node's now. Nobody here could create it while the claim was out (a
  // second create of it is refused as taken), and a room that holds it is not to lose it.
  if (rooms_.count(key)) {
    addresses_->createAbandoned(c.address, now_);
    return joinFailed(c, JoinOp::Create, JoinFailure::NameTaken);
  }
  createHere(c, m, key);
}

void RoomService::findAnswered(Conn& c, JoinRoom& m, const DirectoryAnswer& a) {
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Join, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Join, a.failure);
  // The directory knows it as this node's: it may have been created here meanwhile.
  auto it = rooms_.find(roomKey(c.appVersion, m.roomName));
  if (it == rooms_.end()) return joinFailed(c, JoinOp::Join, JoinFailure::NoSuchRoom);
  joinHere(c, *it->second);
}

void RoomService::findAnswered(Conn& c, RejoinRoom& m, const DirectoryAnswer& a) {
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Rejoin, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Rejoin, a.failure);
  rejoinHere(c, roomKey(c.appVersion, m.roomName), m);
  if (c.state == Conn::State::InRoom) addresses_->lookUpUnused(c.address, now_);  // its token proved it knew the room
}

void RoomService::elsewhere(Conn& c, JoinOp op, const std::string& roomName, const std::string& url) {
  if (!isNodeUrl(url)) {
    if (log_) log_("room service: the room directory named a node address that is not a ws:// or wss:// address");
    return directoryRefused(c, op, JoinFailure::Unavailable);
  }
  queue(c, RoomElsewhere{op, roomName, url});
}

void RoomService::directoryRefused(Conn& c, JoinOp op, JoinFailure code) {
  switch (code) {
    case JoinFailure::TooManyAttempts:
      counters_.limitHit(ServiceLimit::FailedJoinsOverNodes);
      capBites("attempts per address over the nodes");
      addresses_->lookUpUnused(c.address, now_);  // refused before anything was looked up
      break;
    case JoinFailure::Unavailable:
      addresses_->lookUpUnused(c.address, now_);  // nobody's fault: it costs the client nothing
      break;
    default:
      // A number in use, or nobody's: a failed attempt of this connection as well (the address
      // spent its look-up when it asked, and the directory counted it over the nodes).
      c.failedJoins.take(1, now_);
      break;
  }
  queue(c, JoinFailed{op, static_cast<std::uint8_t>(code)});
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

void RoomService::closed(ConnectionId id, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  closeConn(id, CloseCode::GoingAway, "connection lost", false);
}

void RoomService::tick(std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  std::vector<ConnectionId> silent;
  for (auto& [id, c] : conns_) {
    if (nowMs - c->lastReceiveMs > config_.idleTimeoutMs) silent.push_back(id);
  }
  for (ConnectionId id : silent) closeConn(id, CloseCode::GoingAway, "heartbeat timeout", true);

  std::vector<std::pair<std::string, int>> expired;
  for (auto& [key, room] : rooms_) {
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      const auto& m = room->seats[seat];
      if (m && m->conn == 0 && (m->overflowed || nowMs - m->awaySinceMs >= graceOf(*room))) expired.emplace_back(key, seat);
    }
  }
  for (const auto& [key, seat] : expired) {
    auto it = rooms_.find(key);
    if (it != rooms_.end()) removeMember(*it->second, seat);
  }
  if (nowMs - lastSweepMs_ >= 1000) {
    lastSweepMs_ = nowMs;
    addresses_->sweep(nowMs);
  }
}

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

void RoomService::closeAll(CloseCode code, const std::string& reason) {
  Reentry busy(*this);
  std::vector<ConnectionId> ids;
  for (auto& [id, c] : conns_) ids.push_back(id);
  for (ConnectionId id : ids) closeConn(id, code, reason, true);
}

// ---- sending ----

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
  WireCodec::encode(record, scratch_);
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
  scratch_.clear();
  WireCodec::encode(record, scratch_);
  // What a seat's doing sends to everyone else at the table counts as heard from that seat.
  for (int seat = 1; seat <= kMaxSeats; ++seat) {
    if (seat != exceptSeat) toMember(r, seat, scratch_.data(), scratch_.size(), exceptSeat);
  }
}

void RoomService::toMember(Room& r, int seat, const ServerRecord& record, int fromSeat) {
  scratch_.clear();
  WireCodec::encode(record, scratch_);
  toMember(r, seat, scratch_.data(), scratch_.size(), fromSeat);
}

void RoomService::toMember(Room& r, int seat, const std::uint8_t* data, std::size_t size, int fromSeat) {
  auto& m = r.seats[seat];
  if (!m) return;
  if (!m->overflowed) {
    m->ring.push(data, size);
    // While the player is here only the latest records are kept; while away, all since it left.
    if (m->conn != 0) m->ring.trim(m->ring.last());
    else if (!m->ring.trim(m->awayFrom)) m->overflowed = true;
  }
  if (Conn* to = memberConn(r, seat)) queueBytes(*to, data, size, fromSeat);
}

RoomService::Member& RoomService::newMember(Room& r, int seat, const std::string& nickname) {
  Member& m = r.seats[seat].emplace();
  m.nickname = nickname;
  m.ring = ReplayRing(ReplayRing::Bounds{config_.replayRecords, config_.replayBytes});
  return m;
}

void RoomService::fail(Conn& c, CloseCode code, std::string reason) {
  if (c.doomed) return;
  c.doomed = true;
  c.doomCode = code;
  c.doomReason = std::move(reason);
}

void RoomService::capBites(const std::string& what) {
  auto [it, first] = capLoggedMs_.try_emplace(what, now_);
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
  closedConns_.push_back(std::move(owned));
  std::vector<std::uint8_t> last = std::move(c.pending);
  c.pending.clear();
  c.pendingRecords = 0;
  if (c.state == Conn::State::InRoom && c.room) deactivateMember(*c.room, c.seat);
  if (tellOutput) {
    if (last.size() > WireCodec::kHeaderBytes) output_.sendMessage(id, last);
    output_.closeConnection(id, code, reason);
  }
  if (log_ && code != CloseCode::Normal && code != CloseCode::GoingAway) {
    log_("room service: connection " + std::to_string(id) + " closed: " + reason);
  }
}

// ---- rooms ----

RejoinToken RoomService::makeToken() {
  RejoinToken token{};
  randomBytes_(token.data(), token.size());
  return token;
}

std::int64_t RoomService::graceOf(const Room& r) const {
  return r.isOpen ? config_.graceMs : config_.matchGraceMs;
}

int RoomService::pickMaster(const Room& r, int arrivingSeat) const {
  for (int seat = 1; seat <= kMaxSeats; ++seat) {
    if (r.seats[seat] && (r.seats[seat]->conn != 0 || seat == arrivingSeat)) return seat;
  }
  for (int seat = 1; seat <= kMaxSeats; ++seat) {
    if (r.seats[seat]) return seat;
  }
  return 0;
}

int RoomService::electMaster(Room& r, int arrivingSeat) {
  const auto& master = r.seats[r.masterSeat];
  if (master && (master->conn != 0 || r.masterSeat == arrivingSeat)) return 0;
  const int next = pickMaster(r, arrivingSeat);
  if (next == 0 || next == r.masterSeat) return 0;
  r.masterSeat = next;
  return next;
}

void RoomService::ensureActiveMaster(Room& r) {
  // To every seat, the away ones too: a seat that resumes learns of it from its replay.
  if (const int next = electMaster(r, 0)) broadcast(r, MasterChanged{static_cast<std::uint8_t>(next)}, 0);
}

bool RoomService::enter(Conn& c, Room& r, int seat, bool created, bool rejoined, std::uint32_t clientHolds) {
  // The connection and its seat are bound in one step, before anything is queued to it: if the
  // snapshot overflows what the peer reads and the drop comes back from inside a send, the seat
  // is released like any other lost player's.
  Member& self = *r.seats[seat];
  c.state = Conn::State::InRoom;
  c.room = &r;
  c.seat = seat;
  self.conn = c.id;
  self.token = makeToken();  // a fresh secret at every join and rejoin
  self.overflowed = false;
  // A client that holds the seat's records up to a number the ring still has everything after
  // picks up there: its state went on unbroken, so it gets what it missed and no snapshot.
  const bool resume = rejoined && clientHolds > 0 && self.ring.holdsAfter(clientHolds);

  RoomEntered entered;
  entered.created = created;
  entered.rejoined = rejoined;
  entered.roomName = r.name;
  entered.maxPlayers = r.maxPlayers;
  entered.isOpen = r.isOpen;
  entered.isVisible = r.isVisible;
  entered.yourSeat = static_cast<std::uint8_t>(seat);
  entered.masterSeat = static_cast<std::uint8_t>(r.masterSeat);
  entered.token = self.token;
  entered.nextObjectIndex = static_cast<std::uint16_t>(self.objectCount);
  entered.sceneName = r.sceneName;
  entered.resumed = resume;
  entered.receivedFromYou = self.received;
  std::size_t bytes = queue(c, entered);
  if (resume) {
    self.ring.forEachAfter(clientHolds, [&](const std::uint8_t* data, std::size_t size) {
      queueBytes(c, data, size);
      bytes += size;
    });
    c.snapshotBytes += bytes;
    return true;
  }
  // A snapshot starts the seat's numbering again: it is record 1.
  self.ring.reset(1);
  for (int s = 1; s <= kMaxSeats && !c.closed; ++s) {
    const auto& m = r.seats[s];
    if (m) bytes += queue(c, PlayerPresent{static_cast<std::uint8_t>(s), m->nickname, m->conn != 0, m->properties});
  }
  for (auto it = r.objects.begin(); it != r.objects.end() && !c.closed; ++it) {
    const Object& o = it->second;
    bytes += queue(c, ObjectPresent{it->first, o.ownerSeat, o.templateName, o.x, o.y, o.rotation});
  }
  bytes += queue(c, RoomReady{});
  c.snapshotBytes += bytes;
  return false;
}

void RoomService::removeMember(Room& r, int seat) {
  if (!r.seats[seat]) return;
  if (Conn* c = memberConn(r, seat)) {
    c->state = Conn::State::Lobby;
    c->room = nullptr;
    c->seat = 0;
  }
  r.seats[seat].reset();
  for (auto it = r.objects.begin(); it != r.objects.end();) {
    it = it->second.ownerSeat == seat ? r.objects.erase(it) : std::next(it);
  }
  int newMaster = 0;
  if (r.masterSeat == seat) {
    newMaster = pickMaster(r);
    r.masterSeat = newMaster;
  }
  if (pickMaster(r) == 0) {
    dropRoom(r.key);  // nobody left, not even away: the room is gone
    return;
  }
  broadcast(r, PlayerLeft{static_cast<std::uint8_t>(seat), static_cast<std::uint8_t>(newMaster)}, seat);
}

void RoomService::deactivateMember(Room& r, int seat) {
  auto& m = r.seats[seat];
  if (!m) return;
  if (Conn* c = memberConn(r, seat)) {
    c->state = Conn::State::Lobby;
    c->room = nullptr;
    c->seat = 0;
  }
  if (graceOf(r) <= 0) return removeMember(r, seat);
  m->conn = 0;
  m->awaySinceMs = now_;
  m->awayFrom = m->ring.last();
  broadcast(r, PlayerActivity{static_cast<std::uint8_t>(seat), false}, seat);
  ensureActiveMaster(r);
}

bool RoomService::joinAllowed(Conn& c, JoinOp op, bool looksUp) {
  // One message gets at most about one budget of snapshots; the rest of its joins are refused.
  const bool withinBudget = c.snapshotBytes < config_.snapshotBudgetBytes;
  if (withinBudget && c.failedJoins.has(1, now_)) {
    // Checked and spent in one step: the address's other connections may be spending on other
    // threads at the same time.
    using Refusal = AddressLimits::Refusal;
    const Refusal why = op == JoinOp::Create              ? addresses_->startCreate(c.address, now_)
                        : !looksUp || addresses_->lookUp(c.address, now_) ? Refusal::None
                                                                           : Refusal::LookUps;
    if (why == Refusal::None) return true;
    counters_.limitHit(why == Refusal::LookUps ? ServiceLimit::FailedJoinsPerAddress : ServiceLimit::RoomsPerAddress);
    capBites(why == Refusal::LookUps ? "room-number look-ups per address" : "rooms per address");
  } else {
    counters_.limitHit(ServiceLimit::JoinAttempts);
  }
  queue(c, JoinFailed{op, static_cast<std::uint8_t>(JoinFailure::TooManyAttempts)});
  return false;
}

void RoomService::joinFailed(Conn& c, JoinOp op, JoinFailure code) {
  c.failedJoins.take(1, now_);
  // Refused here: it counts against the address on every node.
  if (directory_) directory_->countFailedJoin(c.address);
  queue(c, JoinFailed{op, static_cast<std::uint8_t>(code)});
}

// ---- records ----

void RoomService::handle(Conn& c, Hello& m) {
  if (c.state != Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello sent twice");
  c.appVersion = std::move(m.appVersion);
  c.nickname = std::move(m.nickname);
  c.state = Conn::State::Lobby;
  queue(c, Welcome{});
}

void RoomService::handle(Conn& c, CreateRoom& m) {
  if (c.state != Conn::State::Lobby) return fail(c, CloseCode::ProtocolError, "create in the wrong state");
  const std::string key = roomKey(c.appVersion, m.roomName);
  if (routeAway(c, key)) return;
  // A create spends the address's look-up (the answer tells whether the number is in use) and its
  // create and room, given back if no room is made.
  if (!joinAllowed(c, JoinOp::Create)) return;
  if (rooms_.count(key) || claiming_.count(key)) {
    addresses_->createAbandoned(c.address, now_);
    return joinFailed(c, JoinOp::Create, JoinFailure::NameTaken);
  }
  if (directory_) return ask(c, key, true);
  createHere(c, m, key);
}

void RoomService::createHere(Conn& c, CreateRoom& m, const std::string& key) {
  counters_.roomsCreated.add();
  auto room = std::make_unique<Room>();
  Room& r = *room;
  r.key = key;
  r.creatorAddress = c.address;
  r.name = std::move(m.roomName);
  r.maxPlayers = m.maxPlayers;
  r.isOpen = m.isOpen;
  r.isVisible = m.isVisible;
  r.masterSeat = 1;
  newMember(r, 1, c.nickname);
  rooms_.emplace(key, std::move(room));
  enter(c, r, 1, true, false);
}

void RoomService::handle(Conn& c, JoinRoom& m) {
  if (c.state != Conn::State::Lobby) return fail(c, CloseCode::ProtocolError, "join in the wrong state");
  const std::string key = roomKey(c.appVersion, m.roomName);
  if (routeAway(c, key)) return;
  if (!joinAllowed(c, JoinOp::Join)) return;
  auto it = rooms_.find(key);
  if (it != rooms_.end()) {
    joinHere(c, *it->second);
    // Let in here: the look-up counts against the address on every node as well (a refusal
    // here has counted already).
    if (directory_ && c.state == Conn::State::InRoom) directory_->countFailedJoin(c.address);
    return;
  }
  if (directory_) return ask(c, key, false);
  joinFailed(c, JoinOp::Join, JoinFailure::NoSuchRoom);
}

void RoomService::joinHere(Conn& c, Room& r) {
  if (!r.isOpen) return joinFailed(c, JoinOp::Join, JoinFailure::RoomClosed);
  int seat = 0, taken = 0;
  for (int s = 1; s <= kMaxSeats; ++s) {
    if (r.seats[s]) ++taken;
    else if (seat == 0) seat = s;
  }
  if (taken >= r.maxPlayers || seat == 0) return joinFailed(c, JoinOp::Join, JoinFailure::RoomFull);
  newMember(r, seat, c.nickname);
  // The others hear of the newcomer before it is bound to the seat, so nothing that a send in
  // between sets off can reach the newcomer ahead of its own snapshot.
  broadcast(r, PlayerEntered{static_cast<std::uint8_t>(seat), c.nickname}, seat);
  // A room whose players are all away gets a master again: the newcomer, counted as here.
  if (const int master = electMaster(r, seat)) broadcast(r, MasterChanged{static_cast<std::uint8_t>(master)}, seat);
  enter(c, r, seat, false, false);
}

void RoomService::handle(Conn& c, RejoinRoom& m) {
  if (c.state != Conn::State::Lobby) return fail(c, CloseCode::ProtocolError, "rejoin in the wrong state");
  const std::string key = roomKey(c.appVersion, m.roomName);
  if (routeAway(c, key)) return;
  // Refused here, a rejoin tells nothing of the number (a wrong token and a free number get the
  // same answer): only asking the directory, whose answer does, spends a look-up.
  const bool asks = directory_ && !rooms_.count(key);
  if (!joinAllowed(c, JoinOp::Rejoin, asks)) return;
  if (asks) return ask(c, key, false);
  rejoinHere(c, key, m);
}

void RoomService::rejoinHere(Conn& c, const std::string& key, const RejoinRoom& m) {
  auto it = rooms_.find(key);
  int seat = 0;
  if (it != rooms_.end()) {
    for (int s = 1; s <= kMaxSeats; ++s) {
      const auto& member = it->second->seats[s];
      if (member && sameToken(member->token, m.token) && seat == 0) seat = s;
    }
  }
  if (seat == 0) return joinFailed(c, JoinOp::Rejoin, JoinFailure::RejoinRefused);
  Room& r = *it->second;
  Member& member = *r.seats[seat];
  if (member.overflowed) {
    // Away for more than its ring holds: the seat cannot be made whole again.
    removeMember(r, seat);
    return joinFailed(c, JoinOp::Rejoin, JoinFailure::RejoinRefused);
  }
  const bool wasAway = member.conn == 0;
  if (!wasAway) {
    const ConnectionId old = member.conn;
    Conn* oldConn = memberConn(r, seat);
    if (oldConn && now_ - oldConn->lastReceiveMs < config_.seatLiveMs) {
      // The seat's connection is alive: another screen plays it. The token was right, so this
      // costs no failed attempt; the rightful phone back from a stall gets in once its old
      // connection has been silent that long.
      queue(c, JoinFailed{JoinOp::Rejoin, static_cast<std::uint8_t>(JoinFailure::SeatInUse)});
      return;
    }
    // The phone came back before the server noticed it had gone: the new connection takes over.
    if (oldConn) {
      oldConn->state = Conn::State::Lobby;
      oldConn->room = nullptr;
      oldConn->seat = 0;
    }
    member.conn = 0;
    member.awayFrom = member.ring.last();
    closeConn(old, CloseCode::PolicyViolation, "replaced by a new connection", true);
  }
  c.nickname = member.nickname;
  if (wasAway) broadcast(r, PlayerActivity{static_cast<std::uint8_t>(seat), true}, seat);
  const int master = electMaster(r, seat);
  if (master) broadcast(r, MasterChanged{static_cast<std::uint8_t>(master)}, seat);
  const bool resumed = enter(c, r, seat, false, true, m.received);
  // A snapshot names the master; a resumed seat hears of the change as a record.
  if (resumed && master) toMember(r, seat, MasterChanged{static_cast<std::uint8_t>(master)}, 0);
}

void RoomService::handle(Conn& c, LeaveRoom&) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state == Conn::State::InRoom && c.room) removeMember(*c.room, c.seat);
  queue(c, LeftRoom{});
}

void RoomService::handle(Conn& c, SetNickname& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  c.nickname = m.nickname;
  if (c.state != Conn::State::InRoom) return;
  c.room->seats[c.seat]->nickname = c.nickname;
  broadcast(*c.room, NicknameChanged{static_cast<std::uint8_t>(c.seat), c.nickname}, c.seat);
}

void RoomService::handle(Conn& c, SetProperty& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom) return;  // nothing to set outside a room
  auto& props = c.room->seats[c.seat]->properties;
  auto found = props.begin();
  while (found != props.end() && found->first != m.key) ++found;
  if (found == props.end()) {
    if (props.size() >= kMaxPropertiesPerPlayer) return fail(c, CloseCode::PolicyViolation, "too many properties");
    props.emplace_back(m.key, m.value);
  } else {
    found->second = m.value;
  }
  broadcast(*c.room, PropertyChanged{static_cast<std::uint8_t>(c.seat), std::move(m.key), std::move(m.value)}, c.seat);
}

void RoomService::handle(Conn& c, SetMaster& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom) return;
  Room& r = *c.room;
  // Only the master hands the role on, and only to a player who is here.
  if (r.masterSeat != c.seat || m.seat == c.seat) return;
  if (!r.seats[m.seat] || r.seats[m.seat]->conn == 0) return;
  r.masterSeat = m.seat;
  broadcast(r, MasterChanged{m.seat}, 0);
}

void RoomService::handle(Conn& c, SetRoomFlags& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom || c.room->masterSeat != c.seat) return;
  c.room->isOpen = m.isOpen;
  c.room->isVisible = m.isVisible;
  broadcast(*c.room, RoomFlags{m.isOpen, m.isVisible}, 0);
}

void RoomService::handle(Conn& c, Instantiate& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom) return;
  Room& r = *c.room;
  Member& self = *r.seats[c.seat];
  if (self.objectCount >= kMaxObjectsPerPlayer) return fail(c, CloseCode::PolicyViolation, "too many objects");
  // Identifiers are the server's: the n-th object of seat k is 1000 * k + n. The client names
  // the identifier it expects so that a disagreement is caught here instead of going unseen.
  const std::int32_t id = kFirstPlayerObjectId * c.seat + self.objectCount + 1;
  if (m.objectId != id) return fail(c, CloseCode::ProtocolError, "object id out of sequence");
  ++self.objectCount;
  r.objects[id] = Object{static_cast<std::uint8_t>(c.seat), m.templateName, m.x, m.y, m.rotation};
  broadcast(r, ObjectCreated{id, static_cast<std::uint8_t>(c.seat), std::move(m.templateName), m.x, m.y, m.rotation}, c.seat);
}

void RoomService::handle(Conn& c, Rpc& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom) return;
  Room& r = *c.room;
  // A call to an object that is gone (its owner left) is dropped, like on the phones; a call on
  // another player's object is the owner's or the room master's to make, nobody else's.
  if (m.objectId >= kFirstPlayerObjectId) {
    auto object = r.objects.find(m.objectId);
    if (object == r.objects.end()) return;
    if (object->second.ownerSeat != c.seat && r.masterSeat != c.seat) return;
  }
  if (m.targetSeat == c.seat) return;  // a call to oneself never leaves the phone
  RpcCall call{static_cast<std::uint8_t>(c.seat), m.objectId, std::move(m.method), std::move(m.args)};
  if (m.targetSeat == 0) return broadcast(r, call, c.seat);
  toMember(r, m.targetSeat, call, c.seat);
}

void RoomService::handle(Conn& c, LoadLevel& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom || c.room->masterSeat != c.seat) return;
  Room& r = *c.room;
  r.sceneName = m.sceneName;
  if (r.sceneName.empty()) {
    // Back to waiting for another match: the last match's objects go, and each player's next
    // object is its first again, as in a new room.
    r.objects.clear();
    for (auto& member : r.seats)
      if (member) member->objectCount = 0;
  }
  broadcast(r, SceneChanged{std::move(m.sceneName)}, c.seat);
}

void RoomService::handle(Conn& c, Received& m) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  if (c.state != Conn::State::InRoom) return;
  Member& self = *c.room->seats[c.seat];
  // What the player holds need not be kept for it (never more than was sent).
  self.ring.dropThrough(std::min(m.count, self.ring.last()));
  queue(c, ReceivedFromYou{self.received});
}

void RoomService::handle(Conn& c, Ping&) {
  if (c.state == Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello expected");
  queue(c, Pong{});
}

}  // namespace platform
