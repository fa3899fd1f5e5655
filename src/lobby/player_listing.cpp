/*
 * Writes the label of one player entry from a stored copy of the player, which later renumbering
 * reuses. Once started, the entry listens to the room session, and a changed "RandomNumber" for
 * its seat replaces the label.
 */
#include "lobby/player_listing.h"

#include "room/room_session.h"

namespace lobby {

void PlayerListing::start() {
  if (room::RoomSession* session = room::RoomSession::of(app())) session->listen(*this);
}

void PlayerListing::write(const std::string& label) {
  if (text && text->text()) text->text()->text = label;
}

void PlayerListing::SetPlayerInfo(const platform::NetPlayer& player, int number) {
  _player = player;
  if (number <= 0) {
    room::RoomSession* session = room::RoomSession::of(app());
    number = session ? session->client().playerCount() : 1;
  }
  write(std::to_string(number) + ".  " + player.nickname);
}

void PlayerListing::Renumber(int number) {
  write(std::to_string(number) + ".  " + _player.nickname);
  // Gives the middle of the row: with rowHeight 40, number 3 puts y at 40 * 2.5 = 100. A rowHeight
  // of 0 leaves the position alone.
  if (rowHeight > 0) gameObject().transform().position.y = rowHeight * (static_cast<float>(number) - 0.5f);
}

void PlayerListing::SetPlayerText(const platform::NetPlayer& player) {
  std::int32_t value = -1;
  auto it = player.properties.find("RandomNumber");
  if (it != player.properties.end())
    if (const auto* n = std::get_if<std::int32_t>(&it->second)) value = *n;
  write(std::to_string(value) + "," + player.nickname);
}

void PlayerListing::onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) {
  if (player.seat == _player.seat && key == "RandomNumber") SetPlayerText(player);
}

}  // namespace lobby
