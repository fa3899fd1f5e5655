/*
 * Reaches the room client through the App's RoomSession and sends calls with it, giving false when
 * the App has no session.
 */
#include "room/room_net.h"

namespace room {

platform::RoomClient* clientOf(const engine::App& app) {
  RoomSession* session = RoomSession::of(app);
  return session ? &session->client() : nullptr;
}

bool send(const engine::App& app, std::int32_t objectId, std::string_view call, platform::NetArgs args,
          platform::RpcTarget target) {
  platform::RoomClient* client = clientOf(app);
  return client && client->rpc(objectId, call, std::move(args), target);
}

}  // namespace room
