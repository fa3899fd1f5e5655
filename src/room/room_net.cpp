/*
 * Reaches the app's room service client by way of its RoomSession.
 */
#include "room/room_net.h"

namespace room {

platform::RoomClient* clientOf(const engine::App& app) {
  RoomSession* session = RoomSession::of(app);
  return session ? &session->client() : nullptr;
}

}  // namespace room
