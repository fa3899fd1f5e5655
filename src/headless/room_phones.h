#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/driver.h"
#include "platform/net/client/room_client.h"
#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"
#include "platform/prefs/tab_store.h"
#include "room/room_session.h"
#include "room/seat_keeper.h"

namespace headless {

// Where the phones' room service is: by default the in-process one, on a clock that moves by
// the frame time; or a real one at `url`, through transports `make` gives, on the real clock.
struct RoomServiceLink {
  std::function<std::unique_ptr<platform::NetTransport>()> make;
  std::string url;
};

// Two to five headless phones in one friends room: each frame every phone runs one frame, in
// seat order.
class RoomPhones {
 public:
  // Phone i is named names[i] (or "Player<i+1>"); every phone gets `setup`, its seed plus i.
  RoomPhones(int count, Setup setup = {}, std::vector<std::string> names = {}, RoomServiceLink link = {});
  ~RoomPhones();
  RoomPhones(const RoomPhones&) = delete;
  RoomPhones& operator=(const RoomPhones&) = delete;

  int count() const { return static_cast<int>(members_.size()); }
  Driver& phone(int i) { return *members_[static_cast<std::size_t>(i)].driver; }
  platform::RoomClient& client(int i) { return members_[static_cast<std::size_t>(i)].session->client(); }
  // The in-process service's link of phone i (null over a real service).
  platform::LoopbackTransport& link(int i) { return *members_[static_cast<std::size_t>(i)].link; }
  platform::LoopbackServer& server() { return server_; }
  std::int64_t nowMs() const { return now_; }

  // Connects every phone, phone 0 creates room `room`, the others join in order, each takes
  // the seat name "P1".."P5" by its seat. False if any step failed.
  bool gather(const std::string& room = "12345");
  // Every phone loads the room table.
  void startMatch();
  void frame();
  // Phone i's page is loaded again: a new App on the same tab store (what its SeatKeeper kept),
  // which connects and asks for its seat back. Its profile starts from the setup again.
  void reload(int i);
  platform::MemoryTabStore& tab(int i) { return *members_[static_cast<std::size_t>(i)].tab; }
  // A held phone runs no frames (what reaches it waits), as a phone whose link lags behind.
  void hold(int i, bool held) { members_[static_cast<std::size_t>(i)].held = held; }
  void run(double seconds);
  bool runUntil(const std::function<bool()>& done, double maxSeconds);
  // Whether every phone shows the object `name` (e.g. every phone's end panel).
  bool allShown(const std::string& name);

 private:
  struct Member;
  void open(Member& m);
  RoomServiceLink service_;
  struct Member {
    Setup setup;
    std::unique_ptr<platform::MemoryTabStore> tab;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<room::RoomSession> session;
    std::unique_ptr<room::SeatKeeper> keeper;
    platform::LoopbackTransport* link = nullptr;
    std::string name;
    bool held = false;
  };
  static constexpr std::int64_t start_ = 1000;
  std::int64_t now_ = start_;
  std::int64_t frames_ = 0;
  float step_;
  bool realService_ = false;
  platform::LoopbackServer server_;
  std::vector<Member> members_;
};

}  // namespace headless
