#include "platform/net/room_core/room_service.h"

// The records of a player in a room: its name and properties, the master's settings, objects,
// calls, the scene, and what it has received.

namespace platform {

using namespace wire;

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
