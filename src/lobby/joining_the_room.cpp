/*
 * Keeps a waiting panel in step with the room: every update rebuilds its rows from the client's
 * player list, while a separate sequence cycles the dots. Showing the panel or the join event
 * starts that sequence, once this phone is in a room as a non-master.
 */
#include "lobby/joining_the_room.h"

#include "room/room_calls.h"
#include "room/room_session.h"

namespace lobby {

void JoiningTheRoom::onShown() {
  room::RoomSession* session = room::RoomSession::of(app());
  if (!session) return;
  session->listen(*this);
  // A join completed before this listener was registered is caught here.
  if (session->client().inRoom() && !session->client().isMasterClient()) startDots();
}

void JoiningTheRoom::onJoinedRoom() {
  room::RoomSession* session = room::RoomSession::of(app());
  if (session && !session->client().isMasterClient()) startDots();
}

void JoiningTheRoom::startDots() {
  // Both callers can fire for one join; a second loop would write the same text.
  if (runningSequences() == 0) startSequence(Dot());
}

engine::Sequence JoiningTheRoom::Dot() {
  // One loop rather than a sequence that starts itself again: the same texts, half a second
  // each, for as long as the panel is shown.
  static constexpr const char* kDots[] = {".", "..", "..."};
  // Waiting first puts "." at 0.5 s, "..." at 1.5 s and "." again at 2 s.
  for (int i = 0;; i = (i + 1) % 3) {
    co_await engine::wait(DotSeconds);
    if (WaitText && WaitText->text()) WaitText->text()->text = std::string(WaitBase) + kDots[i];
  }
}

bool JoiningTheRoom::stillAtTheTable(const platform::NetPlayer& player) {
  auto it = player.properties.find(room::kAtTableProperty);
  // A missing property, or one of another type, counts as back from the table.
  const auto* value = it == player.properties.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
  return value && *value == 1;
}

void JoiningTheRoom::update() {
  room::RoomSession* session = room::RoomSession::of(app());
  std::vector<const platform::NetPlayer*> in;
  if (session && session->client().inRoom())
    for (const platform::NetPlayer* p : session->client().players())
      if (!stillAtTheTable(*p)) in.push_back(p);  // not back from the last match yet
  // With two players, rows 0 and 1 are numbered 1 and 2 and the rest hide; outside a room all
  // hide.
  for (std::size_t row = 0; row < Players.size(); ++row) {
    engine::GameObject* o = Players[row].get();
    if (!o) continue;
    const bool used = row < in.size();
    if (o->activeSelf() != used) o->setActive(used);
    if (!used || !o->text()) continue;
    std::string line = std::to_string(row + 1) + ".  " + in[row]->nickname;
    if (in[row]->isLocal) line += " (you)";
    if (o->text()->text != line) o->text()->text = line;
  }
}

void JoiningTheRoom::Leaveroom() {
  if (room::RoomSession* session = room::RoomSession::of(app())) session->client().leaveRoom();
}

}  // namespace lobby
