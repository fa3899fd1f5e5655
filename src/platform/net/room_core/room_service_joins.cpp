#include "platform/net/room_core/room_service.h"

// The lobby's records: hello, create, join, rejoin and leave, with the budgets they spend.

namespace platform {

using namespace wire;

namespace {

bool sameToken(const RejoinToken& a, const RejoinToken& b) {
  // Constant time: the comparison does not stop at the first differing byte.
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

}  // namespace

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

void RoomService::handle(Conn& c, Hello& m) {
  if (c.state != Conn::State::AwaitHello) return fail(c, CloseCode::ProtocolError, "hello sent twice");
  c.appVersion = std::move(m.appVersion);
  c.nickname = std::move(m.nickname);
  c.numberedCalls = m.numberedCalls;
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

}  // namespace platform
