#include "lobby/joining_the_room.h"

#include "room/room_session.h"

namespace lobby {

void JoiningTheRoom::onShown() {
  room::RoomSession* session = room::RoomSession::of(app());
  if (!session) return;
  session->listen(*this);
  if (session->client().inRoom() && !session->client().isMasterClient()) startDots();
}

void JoiningTheRoom::onJoinedRoom() {
  room::RoomSession* session = room::RoomSession::of(app());
  if (session && !session->client().isMasterClient()) startDots();
}

void JoiningTheRoom::startDots() {
  if (runningSequences() == 0) startSequence(Dot());
}

engine::Sequence JoiningTheRoom::Dot() {
  // One loop rather than a sequence that starts itself again: the same texts, half a second
  // each, for as long as the panel is shown.
  static constexpr const char* kDots[] = {".", "..", "..."};
  for (int i = 0;; i = (i + 1) % 3) {
    co_await engine::wait(DotSeconds);
    if (WaitText && WaitText->text()) WaitText->text()->text = std::string(WaitBase) + kDots[i];
  }
}

void JoiningTheRoom::Leaveroom() {
  if (room::RoomSession* session = room::RoomSession::of(app())) session->client().leaveRoom();
}

}  // namespace lobby
