#include "room/room_net.h"

#include "room/room_calls.h"

namespace room {

platform::RoomClient* clientOf(const engine::App& app) { return app.service<platform::RoomClient>(); }

bool send(const engine::App& app, std::int32_t objectId, std::string_view call, platform::NetArgs args,
          platform::RpcTarget target) {
  platform::RoomClient* client = clientOf(app);
  if (!client) return false;
  return client->rpc(objectId, call, std::move(args), target);
}

}  // namespace room
