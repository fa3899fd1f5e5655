#pragma once
#include <string>

#include "platform/engine/app.h"
#include "platform/net/client/net_player.h"
#include "platform/net/client/room_listener.h"

namespace lobby {

// One entry of the room master's player list: "N.  Nickname".
class PlayerListing : public engine::Component, public platform::RoomListener {
 public:
  engine::ObjectRef text;  // the entry's label
  float rowHeight = 0;     // set by the template: an entry moved up a row sits at its number

  const platform::NetPlayer& player() const { return _player; }

  // Binds the entry to `player` and writes "count.  nickname", count being the room's player
  // count now (or `number` when given, for a list written afresh).
  void SetPlayerInfo(const platform::NetPlayer& player, int number = 0);
  // "RandomNumber,nickname": the player's property "RandomNumber" (-1 without one).
  void SetPlayerText(const platform::NetPlayer& player);
  // Rewrites only the number in front, after an entry above went.
  void Renumber(int number);

  void start() override;
  void onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) override;

 private:
  void write(const std::string& label);
  platform::NetPlayer _player;
};

}  // namespace lobby
