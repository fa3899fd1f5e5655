#include "platform/net/client/room_client.h"

#include <algorithm>

#include "platform/net/client/ws_url.h"
#include "platform/net/wire/join_failure.h"

// The service's records, applied in order: the welcome, the room's snapshot, join failures and
// redirects, and the room's events.

namespace platform {

using namespace wire;

void RoomClient::process(Incoming& incoming) {
  if (auto* closed = std::get_if<ClosedEvent>(&incoming)) {
    if (relink_ == Relink::Follow) return followFailed();
    return applyClosed(*closed);
  }
  apply(std::get<ServerRecord>(incoming));
}

void RoomClient::apply(ServerRecord& record) {
  // Counted as the service numbers them: every room record to this seat since it entered.
  if (isRoomRecord(record) && !roomRecordsDropped()) ++roomIn_;
  std::visit([&](auto& m) { apply(m); }, record);
}

void RoomClient::apply(Welcome&) {
  relink_ = Relink::None;  // on a link to another node, the game already heard onConnected
  if (connected_) return;
  connected_ = true;
  emit([](RoomListener& l) { l.onConnected(); });
}

void RoomClient::apply(RoomEntered& m) {
  if (pendingLeaves_ > 0 || pending_ == Pending::None) return;
  if (m.resumed) {
    if (pending_ == Pending::Rejoin && hasRoomState_ && m.yourSeat == localSeat_) return finishResume(m);
    return linkLost(DisconnectCause::NetworkFailure, "the service resumed a seat this phone does not hold");
  }
  snapshot_.emplace();
  snapshot_->entered = std::move(m);
}

void RoomClient::apply(PlayerPresent& m) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  NetPlayer p;
  p.seat = m.seat;
  p.nickname = std::move(m.nickname);
  p.isInactive = !m.active;
  for (auto& [k, v] : m.properties) p.properties[k] = std::move(v);
  snapshot_->players[m.seat] = std::move(p);
}

void RoomClient::apply(ObjectPresent& m) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  snapshot_->objects[m.objectId] = NetworkObject{m.objectId, m.ownerSeat, std::move(m.templateName), m.x, m.y, m.rotation};
}

void RoomClient::apply(RoomReady&) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  finishSnapshot();
}

void RoomClient::finishSnapshot() {
  Snapshot snap = std::move(*snapshot_);
  snapshot_.reset();
  const RoomEntered& e = snap.entered;
  const bool rejoined = e.rejoined && hasRoomState_;
  const int oldMaster = masterSeat_;

  // What this phone knew of the room before a rejoin, to report only what changed meanwhile.
  std::array<std::optional<NetPlayer>, kMaxSeats + 1> before;
  std::map<std::int32_t, NetworkObject> beforeObjects;
  if (rejoined) {
    before = std::move(players_);
    for (auto it = objects_.lower_bound(kFirstPlayerObjectId); it != objects_.end();) {
      beforeObjects.insert(std::move(*it));
      it = objects_.erase(it);
    }
  } else {
    dropRoomState();
  }

  room_.name = e.roomName;
  room_.maxPlayers = e.maxPlayers;
  room_.isOpen = e.isOpen;
  room_.isVisible = e.isVisible;
  room_.sceneName = e.sceneName;
  localSeat_ = e.yourSeat;
  nextObjectIndex_ = e.nextObjectIndex;
  rejoinRoomName_ = e.roomName;
  players_ = std::move(snap.players);
  for (auto& p : players_) {
    if (p) p->isLocal = p->seat == localSeat_;
  }
  setMaster(e.masterSeat);
  for (auto& [id, o] : snap.objects) objects_[id] = o;
  hasRoomState_ = true;
  inRoom_ = true;
  pending_ = Pending::None;
  resuming_ = false;
  away_ = false;
  attempt_ = 0;
  roomIn_ = 1;  // the snapshot
  // A rejoin sends again what the service missed of this phone's; a new seat starts counting.
  bool whole = true;
  if (e.rejoined) whole = resendAfter(e.receivedFromYou);
  else sent_.reset(0);
  setToken(e.token);
  if (!whole) {
    awayCause_ = lastCause_;
    return config_.keepSeat ? giveUpSeat() : void(leaveRoom());
  }

  if (e.created) emit([](RoomListener& l) { l.onCreatedRoom(); });
  emit([](RoomListener& l) { l.onJoinedRoom(); });

  if (rejoined) {
    for (const auto& entry : beforeObjects) {
      const NetworkObject& o = entry.second;
      if (!snap.objects.count(entry.first)) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
    }
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      if (before[seat] && !players_[seat]) emit([&](RoomListener& l) { l.onPlayerLeft(*before[seat]); });
    }
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      if (!players_[seat]) continue;
      const NetPlayer now = *players_[seat];
      if (!before[seat]) {
        emit([&](RoomListener& l) { l.onPlayerEntered(now); });
        continue;
      }
      for (const auto& property : now.properties) {
        const std::string& key = property.first;
        auto old = before[seat]->properties.find(key);
        if (old == before[seat]->properties.end() || old->second != property.second) {
          emit([&](RoomListener& l) { l.onPropertiesChanged(now, key); });
        }
      }
    }
    if (oldMaster != masterSeat_ && player(masterSeat_)) {
      const NetPlayer master = *player(masterSeat_);
      emit([&](RoomListener& l) { l.onMasterChanged(master); });
    }
  }
  for (const auto& entry : snap.objects) {
    const NetworkObject& o = entry.second;
    if (!rejoined || !beforeObjects.count(entry.first)) emit([&](RoomListener& l) { l.onObjectCreated(o); });
  }

  // Scene following for a phone that enters a room whose master already moved on.
  if (autoSync_ && !room_.sceneName.empty() && room_.sceneName != lastLoadedScene_) {
    lastLoadedScene_ = room_.sceneName;
    queueRunning_ = false;
    const std::string scene = room_.sceneName;
    emit([&](RoomListener& l) { l.onLoadScene(scene); });
  }
}

void RoomClient::apply(JoinFailed& m) {
  if (pendingLeaves_ > 0) return;
  const Pending was = pending_;
  pending_ = Pending::None;
  snapshot_.reset();
  const std::string message = joinFailureMessage(m.code);
  const int code = m.code;
  if (m.op == JoinOp::Create) {
    if (was == Pending::Create) emit([&](RoomListener& l) { l.onCreateRoomFailed(code, message); });
    return;
  }
  if (m.op == JoinOp::Rejoin && away_ && was == Pending::Rejoin) {
    // On the way back to the seat: a seat played elsewhere for the moment, or a service that is
    // busy, is worth another try; anything else means the seat is gone.
    const auto why = static_cast<JoinFailure>(m.code);
    if (why == JoinFailure::SeatInUse || why == JoinFailure::TooManyAttempts || why == JoinFailure::Unavailable) {
      return scheduleAttempt(clock_());
    }
    return giveUpSeat();
  }
  if (m.op == JoinOp::Rejoin) resuming_ = false;
  // A seat in use elsewhere is still the seat: its token stays for another try.
  if (m.op == JoinOp::Rejoin && static_cast<JoinFailure>(m.code) != JoinFailure::SeatInUse) {
    setToken(std::nullopt);
    dropRoomState();
  }
  if (was != Pending::None) emit([&](RoomListener& l) { l.onJoinRoomFailed(code, message); });
}

void RoomClient::apply(RoomElsewhere& m) {
  if (!connected_ || pendingLeaves_ > 0 || !isPendingRequest(m)) return;
  if (hops_ >= kMaxHops || m.url.size() > kMaxNodeUrlBytes || !WsUrl::parse(m.url)) {
    JoinFailed failed{m.op, static_cast<std::uint8_t>(JoinFailure::Unavailable)};
    return apply(failed);
  }
  // Quietly over to the room's node: the game keeps seeing a connected phone with a request in
  // flight. What is still queued came from the node this phone leaves.
  ++hops_;
  url_ = m.url;
  relink_ = Relink::Follow;
  snapshot_.reset();
  incoming_.clear();
  openLink(false);
}

bool RoomClient::isPendingRequest(const RoomElsewhere& m) const {
  switch (pending_) {
    case Pending::Create: if (m.op != JoinOp::Create) return false; break;
    case Pending::Join: if (m.op != JoinOp::Join) return false; break;
    case Pending::Rejoin: if (m.op != JoinOp::Rejoin) return false; break;
    case Pending::None: return false;
  }
  return m.roomName == requestRoomName_;
}

void RoomClient::followFailed() {
  // The room's node could not be reached: the request fails as a refusal would, and the phone
  // goes back to the node it asked first, still connected as far as the game knows.
  relink_ = Relink::None;
  link_ = Link::Down;
  transport_->close();
  url_ = requestUrl_;
  const JoinOp op = pending_ == Pending::Create ? JoinOp::Create : pending_ == Pending::Rejoin ? JoinOp::Rejoin : JoinOp::Join;
  JoinFailed failed{op, static_cast<std::uint8_t>(JoinFailure::Unavailable)};
  apply(failed);
  // A listener may have disconnected or connected again meanwhile.
  if (!connected_ || link_ != Link::Down) return;
  relink_ = Relink::Return;
  openLink(false);
}

void RoomClient::apply(PlayerEntered& m) {
  if (roomRecordsDropped()) return;
  NetPlayer p;
  p.seat = m.seat;
  p.nickname = std::move(m.nickname);
  players_[m.seat] = p;
  emit([&](RoomListener& l) { l.onPlayerEntered(p); });
}

void RoomClient::apply(PlayerLeft& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  const NetPlayer leaver = *players_[m.seat];
  std::vector<NetworkObject> gone;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second.ownerSeat == m.seat) {
      gone.push_back(std::move(it->second));
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  players_[m.seat].reset();
  if (m.newMasterSeat != 0) setMaster(m.newMasterSeat);
  // Objects first: when the game hears of the departure, the player's objects are gone.
  for (const auto& o : gone) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
  emit([&](RoomListener& l) { l.onPlayerLeft(leaver); });
  if (m.newMasterSeat != 0 && player(m.newMasterSeat)) {
    const NetPlayer master = *player(m.newMasterSeat);
    emit([&](RoomListener& l) { l.onMasterChanged(master); });
  }
}

void RoomClient::apply(PlayerActivity& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->isInactive = !m.active;
  const NetPlayer p = *players_[m.seat];
  emit([&](RoomListener& l) { l.onPlayerActivity(p); });
}

void RoomClient::apply(MasterChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  setMaster(m.seat);
  const NetPlayer master = *players_[m.seat];
  emit([&](RoomListener& l) { l.onMasterChanged(master); });
}

void RoomClient::setMaster(int seat) {
  masterSeat_ = seat;
  for (auto& p : players_) {
    if (p) p->isMaster = p->seat == seat;
  }
}

void RoomClient::apply(PropertyChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->properties[m.key] = std::move(m.value);
  const NetPlayer p = *players_[m.seat];
  emit([&](RoomListener& l) { l.onPropertiesChanged(p, m.key); });
}

void RoomClient::apply(NicknameChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->nickname = std::move(m.nickname);
}

void RoomClient::apply(ObjectCreated& m) {
  if (roomRecordsDropped() || !players_[m.ownerSeat]) return;
  NetworkObject& o = objects_[m.objectId];
  o = NetworkObject{m.objectId, m.ownerSeat, std::move(m.templateName), m.x, m.y, m.rotation};
  const NetworkObject copy = o;
  emit([&](RoomListener& l) { l.onObjectCreated(copy); });
}

void RoomClient::apply(RpcCall& m) {
  if (roomRecordsDropped()) return;
  deliverRpc(m.objectId, m.method, m.args, m.senderSeat);
}

void RoomClient::apply(SceneChanged& m) {
  if (roomRecordsDropped()) return;
  room_.sceneName = m.sceneName;
  if (m.sceneName.empty()) return dropRoomObjects();  // the room waits for its next match
  if (!autoSync_) return;
  lastLoadedScene_ = m.sceneName;
  queueRunning_ = false;  // the rest waits for the new scene
  emit([&](RoomListener& l) { l.onLoadScene(m.sceneName); });
}

void RoomClient::apply(RoomFlags& m) {
  if (roomRecordsDropped()) return;
  room_.isOpen = m.isOpen;
  room_.isVisible = m.isVisible;
}

void RoomClient::apply(ReceivedFromYou& m) {
  if (roomRecordsDropped() || resuming_) return;
  sent_.dropThrough(std::min(m.count, sent_.last()));
}

void RoomClient::apply(LeftRoom&) {
  if (pendingLeaves_ > 0) --pendingLeaves_;
}

}  // namespace platform
