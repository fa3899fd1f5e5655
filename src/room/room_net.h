#pragma once
#include <cstdint>
#include <string_view>

#include "platform/engine/app.h"
#include "platform/net/client/room_client.h"

namespace room {

// This phone's connection to the room service (its RoomSession's client), or null when the
// App has none.
platform::RoomClient* clientOf(const engine::App& app);

// Makes `component` hear the service's events until its object is destroyed.
template <class C>
void listenToRoom(C& component);

}  // namespace room

#include "room/room_session.h"

template <class C>
void room::listenToRoom(C& component) {
  if (RoomSession* s = RoomSession::of(component.app())) s->listen(component);
}
