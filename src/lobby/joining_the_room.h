#pragma once
#include <array>

#include "platform/engine/app.h"
#include "platform/net/client/room_listener.h"

namespace lobby {

// The waiting panel of a player who joined someone else's room: the host's nickname, the
// room number (both written by MenuController), who is in the room (one row per player, in
// seat order, this phone's own player among them) and a wait text whose dots cycle every half
// second.
class JoiningTheRoom : public engine::Component, public platform::RoomListener {
 public:
  static constexpr const char* WaitBase = "Wait For Other Players To Join";
  static constexpr float DotSeconds = 0.5f;

  engine::ObjectRef HostName;
  engine::ObjectRef RoomId;
  engine::ObjectRef WaitText;
  std::array<engine::ObjectRef, 5> Players;  // the rows, texts; rows without a player hide

  // For the panel's back button: leaves the room.
  void Leaveroom();
  engine::Sequence Dot();

  // The panel is shown when this phone has joined a room as a joiner: the dots start then
  // (a hidden panel runs no sequences, so they could not start any earlier).
  void onShown() override;
  void onJoinedRoom() override;
  void update() override;

 private:
  void startDots();
  static bool stillAtTheTable(const platform::NetPlayer& player);
};

}  // namespace lobby
