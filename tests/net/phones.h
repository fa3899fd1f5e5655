#pragma once
#include <memory>
#include <string>
#include <vector>

#include "event_log.h"
#include "platform/net/client/room_client.h"
#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"

namespace nettest {

// A clock the test moves by hand.
struct ManualClock {
  std::int64_t now = 1000;
  platform::NetClock fn() {
    return [this] { return now; };
  }
};

// One phone on a loopback server: its client, the link it talks through, what it heard.
struct Phone {
  Phone(platform::LoopbackServer& server, ManualClock& clock, std::string nickname, std::string version = "1.0",
        platform::RoomClientConfig config = {});
  platform::LoopbackTransport* link;
  std::unique_ptr<platform::RoomClient> client;
  EventLog events;
  std::string nickname;
  std::string version;
};

// Phones sharing one in-process service and one clock; frames are driven by hand.
class Phones {
 public:
  explicit Phones(platform::RoomServiceConfig config = {}, platform::RoomClientConfig clientConfig = {});
  Phone& add(const std::string& nickname, const std::string& version = "1.0");
  // One frame on every phone: poll, then flush. Repeats until nothing more moves (bounded).
  void frames(int count = 3);
  // Moves the clock on, in steps, with frames and service ticks in between.
  void advance(std::int64_t ms, std::int64_t stepMs = 500);
  // Connects the phone and lets the connection settle.
  void connect(Phone& p);
  // Phone creates a room named `room`, the others join it, in order.
  void room(const std::string& room, const std::vector<Phone*>& members, int maxPlayers = 5);

  ManualClock clock;
  platform::LoopbackServer server;
  platform::RoomClientConfig clientConfig;
  std::vector<std::unique_ptr<Phone>> phones;
};

}  // namespace nettest
