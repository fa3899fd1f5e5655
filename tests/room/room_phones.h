#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"
#include "room/room_session.h"

namespace roomtest {

// A clock the test moves by hand, shared by the service and every phone.
struct ManualClock {
  std::int64_t now = 1000;
  platform::NetClock fn() {
    return [this] { return now; };
  }
};

// One phone: an App with its RoomSession on the in-process service.
struct RoomPhone {
  RoomPhone(platform::LoopbackServer& server, ManualClock& clock, std::string nickname);
  std::string nickname;
  engine::App app;
  platform::LoopbackTransport* link = nullptr;
  room::RoomSession session;
  std::vector<std::string> log;  // the App's log lines

  platform::RoomClient& client() { return session.client(); }

 private:
  std::unique_ptr<platform::NetTransport> makeLink(platform::LoopbackServer& server);
};

// Phones on one in-process service, driven frame by frame with a fixed time step.
class RoomPhones {
 public:
  RoomPhones();
  // A phone whose App knows the scenes `addScenes` adds.
  RoomPhone& add(const std::string& nickname, const std::function<void(engine::App&)>& addScenes = {});
  // Frames on every phone in turn, each `dt` seconds; the net clock moves with them.
  void frames(int count = 3, float dt = 0.1f);
  // Connects the phone straight through its client and lets it settle.
  void connect(RoomPhone& p);
  // The first phone creates `room`, the others join it, in order.
  void room(const std::string& room, const std::vector<RoomPhone*>& members);

  ManualClock clock;
  platform::LoopbackServer server;
  std::vector<std::unique_ptr<RoomPhone>> phones;
};

}  // namespace roomtest
