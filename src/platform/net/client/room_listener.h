#pragma once
#include <cstdint>
#include <string>

#include "platform/net/client/disconnect_cause.h"
#include "platform/net/client/net_player.h"
#include "platform/net/client/network_object.h"
#include "platform/net/wire/net_value.h"

namespace platform {

// The room service's events. Delivered from RoomClient::poll(), or inside the call for what this
// phone itself does (a call to all, a property it sets, a scene it loads, leaving the room).
// Every method has an empty default so a listener overrides only what it needs.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  virtual void onConnected() {}
  // The connection ended. For a phone seated in a room that keeps its seat (RoomClientConfig::
  // keepSeat), only once the seat is truly gone: the rejoin was refused, or the grace passed.
  virtual void onDisconnected(DisconnectCause cause) {}
  // Seated, the link was lost: attempt n (1, 2, ...) to get back is under way. Back in the seat
  // is onJoinedRoom, as for every rejoin; the seat gone is onDisconnected.
  virtual void onReconnecting(int attempt) {}
  // The secret that takes this phone's seat back changed (at every join and rejoin), or is gone
  // ("" for both: the seat is no more). To keep across a page reload with the room name.
  virtual void onRejoinTokenChanged(const std::string& roomName, const std::string& token) {}
  virtual void onCreatedRoom() {}
  // After onCreatedRoom too, as the creator has joined its room.
  virtual void onJoinedRoom() {}
  virtual void onCreateRoomFailed(int code, const std::string& message) {}
  virtual void onJoinRoomFailed(int code, const std::string& message) {}
  virtual void onLeftRoom() {}
  virtual void onPlayerEntered(const NetPlayer& player) {}
  // `player` as it was: its nickname, and isMaster telling whether it was the room master.
  virtual void onPlayerLeft(const NetPlayer& player) {}
  virtual void onMasterChanged(const NetPlayer& newMaster) {}
  // Another player's connection was lost (isInactive: its seat waits for it) or is back.
  virtual void onPlayerActivity(const NetPlayer& player) {}
  virtual void onPropertiesChanged(const NetPlayer& player, const std::string& key) {}
  virtual void onObjectCreated(const NetworkObject& object) {}
  virtual void onObjectDestroyed(const NetworkObject& object) {}
  virtual void onRpc(std::int32_t objectId, const std::string& method, const NetArgs& args, int senderSeat) {}
  virtual void onLoadScene(const std::string& sceneName) {}
};

}  // namespace platform
