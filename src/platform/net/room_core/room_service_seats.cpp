#include "platform/net/room_core/room_service.h"

// A room's seats: entering one (snapshot or replay), leaving, going away, and who is master.

namespace platform {

using namespace wire;

RoomService::Member& RoomService::newMember(Room& r, int seat, const std::string& nickname) {
  Member& m = r.seats[seat].emplace();
  m.nickname = nickname;
  m.ring = ReplayRing(ReplayRing::Bounds{config_.replayRecords, config_.replayBytes});
  return m;
}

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

}  // namespace platform
