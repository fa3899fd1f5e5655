// How long a player waits in the lobby: from the press of "Create a room" until the room's
// number shows, and from the press of "Join" until the waiting panel shows. Two phones on
// pilorin-server over 127.0.0.1, their frames paced at 60 per second as on a phone; the
// median of 20 of each, in milliseconds of wall-clock time, and in frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "lobby_phones.h"
#include "platform/net/client/beast_transport.h"
#include "server/live_server.h"

namespace {

using Clock = std::chrono::steady_clock;

class PacedPhones : public lobbytest::LobbyPhones {
 public:
  servertest::LiveServer live;

 protected:
  std::unique_ptr<platform::NetTransport> transport() override { return std::make_unique<platform::BeastTransport>(); }
  std::string url() const override { return live.roomsUrl(); }
  platform::NetClock clock() override { return platform::steadyNetClock(); }
  // One frame every 1/60 s of wall-clock time.
  void tick() override {
    next_ += std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
  }

 private:
  Clock::time_point next_ = Clock::now();
};

struct Wait {
  double ms;
  int frames;
};

// Presses `control` on `p` and runs frames until `done()`.
template <class Done>
Wait timePress(PacedPhones& net, lobbytest::LobbyPhone& p, const char* control, Done done) {
  const auto start = Clock::now();
  if (!p.press(control)) {
    std::fprintf(stderr, "%s cannot press %s\n", p.nickname.c_str(), control);
    std::exit(1);
  }
  int frames = 0;
  while (!done()) {
    net.frames(1);
    if (++frames > 600) {
      std::fprintf(stderr, "no answer after %s\n", control);
      std::exit(1);
    }
  }
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), frames};
}

void report(const char* what, std::vector<Wait> waits) {
  std::sort(waits.begin(), waits.end(), [](const Wait& a, const Wait& b) { return a.ms < b.ms; });
  const Wait& median = waits[waits.size() / 2];
  std::printf("%-34s median %6.1f ms (%d frames)  min %6.1f  max %6.1f  of %zu\n", what, median.ms, median.frames,
              waits.front().ms, waits.back().ms, waits.size());
}

}  // namespace

int main() {
  constexpr int kRuns = 20;
  PacedPhones net;
  lobbytest::LobbyPhone& ann = net.add("Ann");
  lobbytest::LobbyPhone& bob = net.add("Bob");
  std::vector<Wait> creates, joins;
  for (int i = 0; i < kRuns; ++i) {
    net.openFriends(ann);
    creates.push_back(timePress(net, ann, "CreateRoomButton", [&] {
      return ann.shown("JoiningPanel") && ann.text("JoiningPanel/Card/RoomNumber").size() == 5;
    }));
    const std::string number = ann.text("JoiningPanel/Card/RoomNumber");
    net.openFriends(bob);
    if (!bob.shown("JoinPanel")) {
      bob.press("JoinRoomButton");
      net.frames(1);
    }
    bob.type("RoomNumberField", number);
    net.frames(1);
    joins.push_back(timePress(net, bob, "JoinPanel/Card/JoinButton", [&] { return bob.shown("OneMorePanel"); }));
    // Both back to the friends panel for the next round.
    bob.press("OneMorePanel/Card/BackButton");
    net.frames(2);
    ann.press("JoiningPanel/Card/BackButton");
    net.frames(2);
  }
  std::printf("Lobby waits over pilorin-server on 127.0.0.1, frames at 60 per second:\n");
  report("create -> room number shown", creates);
  report("join -> waiting panel shown", joins);
  return 0;
}
