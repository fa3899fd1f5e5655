#pragma once
#include <string>
#include <vector>

#include "platform/net/client/room_listener.h"

namespace nettest {

// Writes every room event as one line, so a test can compare what a phone saw, in order.
class EventLog : public platform::RoomListener {
 public:
  std::vector<std::string> lines;
  // Kept apart, so that the lines stay what they were before these events existed.
  std::vector<std::string> activity;  // "2 away", "2 back"
  std::vector<int> reconnecting;      // the attempts, in order
  std::vector<std::string> tokens;    // "room token" at each change ("" parts when gone)
  void clear() {
    lines.clear();
    activity.clear();
    reconnecting.clear();
    tokens.clear();
  }
  // Lines that start with the prefix, in order.
  std::vector<std::string> starting(const std::string& prefix) const;
  bool has(const std::string& line) const;

  // Integers are bare and strings quoted, so 7 and '7' stay apart. No arguments give [].
  static std::string argsText(const platform::NetArgs& args);

  void onConnected() override { lines.push_back("connected"); }
  void onDisconnected(platform::DisconnectCause c) override;
  void onCreatedRoom() override { lines.push_back("created"); }
  void onJoinedRoom() override { lines.push_back("joined"); }
  void onCreateRoomFailed(int code, const std::string& m) override;
  void onJoinRoomFailed(int code, const std::string& m) override;
  void onLeftRoom() override { lines.push_back("left"); }
  void onPlayerEntered(const platform::NetPlayer& p) override;
  void onPlayerLeft(const platform::NetPlayer& p) override;
  void onMasterChanged(const platform::NetPlayer& p) override;
  void onPropertiesChanged(const platform::NetPlayer& p, const std::string& key) override;
  void onObjectCreated(const platform::NetworkObject& o) override;
  void onObjectDestroyed(const platform::NetworkObject& o) override;
  void onRpc(std::int32_t id, const std::string& method, const platform::NetArgs& args, int sender) override;
  void onLoadScene(const std::string& scene) override { lines.push_back("scene " + scene); }
  void onPlayerActivity(const platform::NetPlayer& p) override {
    activity.push_back(std::to_string(p.seat) + (p.isInactive ? " away" : " back"));
  }
  void onReconnecting(int attempt) override { reconnecting.push_back(attempt); }
  void onRejoinTokenChanged(const std::string& room, const std::string& token) override {
    tokens.push_back(room + " " + token);
  }
};

}  // namespace nettest
