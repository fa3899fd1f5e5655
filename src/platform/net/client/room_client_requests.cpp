/*
 * Checks what the game asks for, sends it as a record to the room service and keeps this phone's
 * picture of the room in step. Calls made at the wrong moment or with bad arguments send nothing.
 * Creating, joining and rejoining share startRequest, which holds a single request at a time, so
 * callers make sure none is pending. Properties, new objects and scene loads change the local
 * state at once, while room flags and a new master are only sent. Listeners run inside these calls
 * and may call back in, which decides the order of many steps below.
 */
#include "platform/net/client/room_client.h"

#include <cmath>

#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/wire_text.h"

// What the phone asks of the room: rooms, players, objects, calls and scenes, each checked
// before it is sent.

namespace platform {

using namespace wire;

namespace {

// Only strings have something to check; a value of another kind passes.
bool validValue(const NetValue& v, std::size_t maxString) {
  const auto* s = std::get_if<std::string>(&v);
  return !s || isValidText(*s, maxString);
}

}  // namespace

// ---- rooms ----

bool RoomClient::createRoom(std::string_view name, const RoomOptions& options) {
  // A call at the wrong moment just returns false, while a bad name or size also reaches
  // onCreateRoomFailed.
  if (!connected_ || inRoom_ || pending_ != Pending::None) return false;
  if (!isValidName(name, kMaxRoomNameBytes, false) || options.maxPlayers < 1 || options.maxPlayers > kMaxSeats) {
    const int code = static_cast<int>(JoinFailure::InvalidRequest);
    emit([&](RoomListener& l) { l.onCreateRoomFailed(code, joinFailureMessage(code)); });
    return false;
  }
  // Room state can outlast the seat (hasRoomState_ without inRoom_), so the old room's objects are
  // reported destroyed before another room is asked for.
  dropRoomState();
  setToken(std::nullopt);
  startRequest(Pending::Create,
               CreateRoom{std::string(name), static_cast<std::uint8_t>(options.maxPlayers), options.isOpen, options.isVisible},
               std::string(name));
  return true;
}

bool RoomClient::joinRoom(std::string_view name) {
  if (!connected_ || inRoom_ || pending_ != Pending::None) return false;
  if (!isValidName(name, kMaxRoomNameBytes, false)) {
    const int code = static_cast<int>(JoinFailure::InvalidRequest);
    emit([&](RoomListener& l) { l.onJoinRoomFailed(code, joinFailureMessage(code)); });
    return false;
  }
  dropRoomState();
  setToken(std::nullopt);
  startRequest(Pending::Join, JoinRoom{std::string(name)}, std::string(name));
  return true;
}

// Notes the request, its room name and the current address before sending. Only a rejoin sets
// resuming_; leaveRoom, giveUpSeat and finishResume clear it.
void RoomClient::startRequest(Pending op, ClientRecord request, std::string roomName) {
  pending_ = op;
  request_ = std::move(request);
  requestRoomName_ = std::move(roomName);
  requestUrl_ = url_;
  hops_ = 0;
  if (op == Pending::Rejoin) resuming_ = true;
  send(request_);  // while a link is still opening, it goes out behind that link's Hello
}

// There is something to leave in four cases: a seat, room state still held, a request without an
// answer, or a seat being won back. False means none of them held and no event was sent.
bool RoomClient::leaveRoom() {
  if (!inRoom_ && !hasRoomState_ && pending_ == Pending::None && !away_) return false;
  if (away_) {
    // Leaving while on the way back: the attempts end, and a link that is not through yet too.
    away_ = false;
    // A link that is down, opening or still waiting for its hello is dropped whole, with what had
    // arrived from it. A finished one stays open, so the phone remains connected after leaving.
    if (link_ != Link::Open || !connected_) {
      link_ = Link::Down;
      transport_->close();
      connected_ = false;
      relink_ = Relink::None;
      incoming_.clear();
    }
  }
  resuming_ = false;
  // An unanswered request is left too, as the service may seat this phone before it reads the
  // LeaveRoom.
  if (connected_ && link_ == Link::Open && (inRoom_ || pending_ != Pending::None)) {
    send(LeaveRoom{});
    ++pendingLeaves_;  // whatever the service sends for that room until it confirms is stale
  }
  pending_ = Pending::None;
  snapshot_.reset();
  inRoom_ = false;
  // The first event may go out here, so inRoom_ and pending_ are cleared above it.
  setToken(std::nullopt);
  dropRoomState();
  emit([](RoomListener& l) { l.onLeftRoom(); });
  return true;
}

// Clears the flag first, so a second call, even from a listener inside onObjectDestroyed, does
// nothing. The events come last, when players, room and seats are already empty.
void RoomClient::dropRoomState() {
  if (!hasRoomState_) return;
  hasRoomState_ = false;
  const std::vector<NetworkObject> gone = takeRoomObjects();
  for (auto& p : players_) p.reset();
  room_ = RoomInfo{};
  localSeat_ = masterSeat_ = 0;
  for (const auto& o : gone) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
}

// Goes by the state held, not by inRoom_, so the room can still be read while the phone is away.
const RoomInfo* RoomClient::room() const { return hasRoomState_ ? &room_ : nullptr; }

bool RoomClient::setRoomFlags(bool isOpen, bool isVisible) {
  if (!inRoom_ || !isMasterClient()) return false;
  send(SetRoomFlags{isOpen, isVisible});
  return true;
}

// ---- players ----

bool RoomClient::setNickname(std::string_view nickname) {
  if (!isValidName(nickname, kMaxNicknameBytes, true)) return false;
  nickname_ = std::string(nickname);
  // Asks for an open link, not a seat, so the name can also change outside a room.
  if (link_ == Link::Open) send(SetNickname{nickname_});
  if (inRoom_ && players_[localSeat_]) players_[localSeat_]->nickname = nickname_;
  return true;
}

const NetPlayer* RoomClient::player(int seat) const {
  // Seats count from 1, so 0 gives null. The pointer leads into players_ and must not be kept:
  // dropRoomState empties the slot.
  if (seat < 1 || seat > kMaxSeats || !players_[seat]) return nullptr;
  return &*players_[seat];
}

std::vector<const NetPlayer*> RoomClient::players() const {
  std::vector<const NetPlayer*> out;
  for (const auto& p : players_) {
    if (p) out.push_back(&*p);
  }
  return out;
}

int RoomClient::playerCount() const {
  int n = 0;
  for (const auto& p : players_) n += p ? 1 : 0;
  return n;
}

// masterSeat_ is not touched here, so isMasterClient() does not change through this call alone.
bool RoomClient::setMasterClient(int seat) {
  if (!inRoom_ || !isMasterClient() || seat == localSeat_ || !player(seat) || player(seat)->isInactive) return false;
  send(SetMaster{static_cast<std::uint8_t>(seat)});
  return true;
}

bool RoomClient::setLocalProperty(std::string_view key, NetValue value) {
  if (!inRoom_ || !players_[localSeat_]) return false;
  if (!isValidName(key, kMaxPropertyKeyBytes, false) || !validValue(value, kMaxPropertyStringBytes)) return false;
  NetPlayer& self = *players_[localSeat_];
  auto it = self.properties.find(key);
  // The limit stops new keys only; a player with a full set can still change a value it has.
  if (it == self.properties.end() && self.properties.size() >= kMaxPropertiesPerPlayer) return false;
  const std::string k(key);
  // The record gets a copy, as the next line moves the value into the local map.
  send(SetProperty{k, value});
  self.properties[k] = std::move(value);
  // Listeners get a copy because one of them may leave the room, which empties the slot `self`
  // refers to.
  const NetPlayer copy = self;
  emit([&](RoomListener& l) { l.onPropertiesChanged(copy, k); });
  return true;
}

// ---- objects ----

std::int32_t RoomClient::instantiate(std::string_view templateName, float x, float y, float rotation) {
  if (!inRoom_ || nextObjectIndex_ >= kMaxObjectsPerPlayer) return 0;
  if (!isValidName(templateName, kMaxTemplateNameBytes, false)) return 0;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rotation)) return 0;
  // Each seat numbers its objects in its own range, so phones need not agree on ids: the first
  // object of seat 2 is 2 * kFirstPlayerObjectId + 1. Ids stay below the next seat's range only
  // while kMaxObjectsPerPlayer is smaller than kFirstPlayerObjectId. No id is 0, which leaves 0
  // free to mean failure.
  const std::int32_t id = kFirstPlayerObjectId * localSeat_ + ++nextObjectIndex_;
  objects_[id] = NetworkObject{id, localSeat_, std::string(templateName), x, y, rotation};
  send(Instantiate{id, std::string(templateName), x, y, rotation});
  return id;
}

// Needs no room and sends nothing. Owner 0 marks the object as the scene's, and registering an id
// again replaces the earlier entry.
bool RoomClient::registerSceneObject(std::int32_t id) {
  if (id < 1 || id >= kFirstPlayerObjectId) return false;
  objects_[id] = NetworkObject{id, 0, "", 0, 0, 0};
  return true;
}

void RoomClient::unregisterSceneObject(std::int32_t id) {
  if (id >= 1 && id < kFirstPlayerObjectId) objects_.erase(id);
}

void RoomClient::clearSceneObjects() {
  // objects_ is ordered by id and players' ids start above kFirstPlayerObjectId, so this range
  // holds scene objects alone.
  objects_.erase(objects_.begin(), objects_.lower_bound(kFirstPlayerObjectId));
}

const NetworkObject* RoomClient::findObject(std::int32_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

bool RoomClient::isMine(std::int32_t id) const {
  const NetworkObject* o = findObject(id);
  if (!o) return false;
  // A scene object belongs to whoever is master now, so it changes hands with the master and its
  // entry stays as it is.
  return o->ownerSeat == 0 ? isMasterClient() : o->ownerSeat == localSeat_;
}

std::string RoomClient::ownerNickname(std::int32_t id) const {
  const NetworkObject* o = findObject(id);
  if (!o) return "";
  const NetPlayer* p = player(o->ownerSeat == 0 ? masterSeat_ : o->ownerSeat);
  return p ? p->nickname : "";
}

// Seat 0 lists the scene's objects, not the master's; ids come in rising order.
std::vector<std::int32_t> RoomClient::objectsOf(int seat) const {
  std::vector<std::int32_t> out;
  for (const auto& [id, o] : objects_) {
    if (o.ownerSeat == seat) out.push_back(id);
  }
  return out;
}

// ---- calls ----

bool RoomClient::rpc(std::int32_t objectId, std::string_view method, NetArgs args, RpcTarget target) {
  if (!inRoom_ || objectId < 1) return false;
  if (!isValidName(method, kMaxMethodNameBytes, false) || args.size() > kMaxRpcArgs) return false;
  // All arguments are checked before the call is sent or run, so a bad last one leaves no
  // half-made call.
  for (const auto& a : args) {
    if (!validValue(a, kMaxStringArgBytes)) return false;
  }
  if (target.seat() < 0 || target.seat() > kMaxSeats) return false;
  const std::string name(method);
  if (target.isAll()) {
    // On the wire first, so that calls made from inside the local handler follow this one.
    send(Rpc{objectId, 0, name, args});
    deliverRpc(objectId, name, args, localSeat_);
    return true;
  }
  // A call to the own seat never touches the wire; it runs here before rpc returns.
  if (target.seat() == localSeat_) {
    deliverRpc(objectId, name, args, localSeat_);
    return true;
  }
  // An inactive player still counts as a target, unlike in setMasterClient.
  if (!player(target.seat())) return false;
  send(Rpc{objectId, static_cast<std::uint8_t>(target.seat()), name, std::move(args)});
  return true;
}

void RoomClient::deliverRpc(std::int32_t objectId, const std::string& method, const NetArgs& args, int senderSeat) {
  if (!objects_.count(objectId)) return;  // no such object on this phone: the call changes nothing
  emit([&](RoomListener& l) { l.onRpc(objectId, method, args, senderSeat); });
}

// ---- scenes ----

bool RoomClient::loadLevel(std::string_view sceneName) {
  if (!isValidName(sceneName, kMaxSceneNameBytes, false)) return false;
  const std::string name(sceneName);
  // Only a master with autoSync_ on takes the room along; for anyone else, or outside a room, the
  // load stays on this phone.
  if (inRoom_ && isMasterClient() && autoSync_) {
    send(LoadLevel{name});
    room_.sceneName = name;
  }
  lastLoadedScene_ = name;
  // Set before the event, so that a change made from inside onLoadScene stands.
  queueRunning_ = false;
  emit([&](RoomListener& l) { l.onLoadScene(name); });
  return true;
}

// Players and seats stay, unlike in dropRoomState. It does not ask for autoSync_ and raises no
// onLoadScene here.
bool RoomClient::returnRoomToWaiting() {
  if (!inRoom_ || !isMasterClient()) return false;
  send(LoadLevel{std::string()});
  room_.sceneName.clear();
  dropRoomObjects();
  return true;
}

void RoomClient::dropRoomObjects() {
  for (const auto& o : takeRoomObjects()) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
}

// Moves the players' objects out before anyone is told, since a listener that changed objects_
// during this loop could break the iterator.
std::vector<NetworkObject> RoomClient::takeRoomObjects() {
  std::vector<NetworkObject> gone;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second.ownerSeat == 0) {
      ++it;  // the scene's own objects stay
      continue;
    }
    gone.push_back(std::move(it->second));
    it = objects_.erase(it);
  }
  // Numbering starts over, so ids come round again: seat 3 gets 3 * kFirstPlayerObjectId + 1 once
  // more. That works because the old objects were all removed above.
  nextObjectIndex_ = 0;
  return gone;
}

}  // namespace platform
