#pragma once
#include <cstdint>
#include <string>

#include "platform/net/disconnect_cause.h"
#include "platform/net/net_player.h"
#include "platform/net/net_value.h"
#include "platform/net/network_object.h"

namespace platform {

// The room service's events. Delivered from RoomClient::poll(), or inside the call for what this
// phone itself does (a call to all, a property it sets, a scene it loads, leaving the room).
// Every method has an empty default so a listener overrides only what it needs.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  virtual void onConnected() {}
  virtual void onDisconnected(DisconnectCause cause) {}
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
  virtual void onPropertiesChanged(const NetPlayer& player, const std::string& key) {}
  virtual void onObjectCreated(const NetworkObject& object) {}
  virtual void onObjectDestroyed(const NetworkObject& object) {}
  virtual void onRpc(std::int32_t objectId, const std::string& method, const NetArgs& args, int senderSeat) {}
  virtual void onLoadScene(const std::string& sceneName) {}
};

}  // namespace platform
