// How a seated phone comes back after a cut: the time from its connection coming back to its
// room caught up again (p50/p99 over 50 cuts of 5 s; in-process and against a pilorin-server
// child through a proxy that swallows everything during the cut), and what the service keeps
// for an away seat (its replay ring and the rest of its state) after 5, 30 and 110 s away in a
// five-phone match.
//   bench_room_resume [--cuts 50] [--calls-per-second 4]
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/server/raw_socket.h"
#include "../../tests/server/server_child.h"
#include "headless/put_pressers.h"
#include "headless/room_phones.h"
#include "platform/net/client/beast_transport.h"
#include "platform/net/client/room_client.h"
#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// awayFootprint picks phone 4 as the last one and awayFootprintInGame passes five names, so a
// change here has to be carried into both.
constexpr int kPhones = 5;
// The step of the in-process clock. In-process catch-up times are therefore multiples of 16 ms.
constexpr std::int64_t kFrameMs = 16;

struct Options {
  int cuts = 50;
  // Used as a divisor for the call interval in both kinds of run, so it must stay at least 1. main
  // clamps it to 1..60.
  int callsPerSecond = 4;
};

// Nearest rank on a sorted copy, without interpolation. With 50 samples p50 takes index 25 (24.5 +
// 0.5) and p99 takes index 49 (48.51 + 0.5, cut down), which is the largest sample. With no
// samples it gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// Counts, per sending seat, the calls a phone has heard.
struct Heard : RoomListener {
  // Totals since the phone was made, not reset between cuts. They are compared with Phone::sent,
  // which also runs from the start.
  std::map<int, int> bySeat;
  void onRpc(std::int32_t, const std::string& method, const NetArgs&, int sender) override {
    if (method == "Count") ++bySeat[sender];
  }
};

// The address of `heard` is handed to the client as its listener, so a vector of phones must have
// its final size before the listeners are added.
struct Phone {
  std::unique_ptr<RoomClient> client;
  // Not owned: the client holds the transport, and this pointer is kept only to block or drop the
  // link.
  LoopbackTransport* link = nullptr;  // in-process only
  Heard heard;
  // Goes up only when a call is handed to the client, so it is the number the other phones should
  // end up having heard.
  int sent = 0;
};

RoomClientConfig seated() {
  RoomClientConfig c;
  c.keepSeat = true;
  return c;
}

// Phones of one room: the first creates, the others join; the master closes it for the match.
template <class Frame>
bool seat(std::vector<Phone>& phones, const std::string& room, Frame frame) {
  // The others join only after the creator is in or its 200 frames have run out, since the room
  // has to exist first.
  phones[0].client->createRoom(room, RoomOptions{kPhones, true, true});
  for (int i = 0; i < 200 && !phones[0].client->inRoom(); ++i) frame();
  for (int p = 1; p < kPhones; ++p) phones[p].client->joinRoom(room);
  for (int i = 0; i < 400; ++i) {
    frame();
    bool all = true;
    for (auto& p : phones) all = all && p.client->inRoom();
    if (all) break;
  }
  // Checked again because the loop above also ends when its 400 frames run out with somebody still
  // outside.
  for (auto& p : phones) {
    if (!p.client->inRoom()) return false;
    p.client->instantiate("Player", 0, 0, 0);
  }
  phones[0].client->setRoomFlags(false, false);
  // Ten more frames let the new objects and the closed flags reach everyone before the measuring
  // begins.
  for (int i = 0; i < 10; ++i) frame();
  return true;
}

void call(Phone& p) {
  if (!p.client->inRoom()) return;
  // The id comes from the caller's own seat: seat 3 calls on 3001.
  p.client->rpc(1000 * p.client->localSeat() + 1, "Count", {std::int32_t{p.sent}}, RpcTarget::all());
  ++p.sent;
}

// The cut phone has every call the others made up to `upTo`, and is in its seat.
bool caughtUp(const std::vector<Phone>& phones, std::size_t cut, const std::vector<int>& upTo) {
  // The counts alone are not enough: the phone must also have finished reconnecting and be in the
  // room.
  if (phones[cut].client->isReconnecting() || !phones[cut].client->inRoom()) return false;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (i == cut) continue;
    const int seat = phones[i].client->localSeat();
    auto it = phones[cut].heard.bySeat.find(seat);
    // At least, not exactly, because the others go on calling while the phone catches up. A sender
    // not heard yet counts as 0, so a target of 40 fails at 39 and passes at 40 or more.
    if ((it == phones[cut].heard.bySeat.end() ? 0 : it->second) < upTo[i]) return false;
  }
  return true;
}

// ---- in process, on a clock the bench moves

struct InProcess {
  std::int64_t now = 1000;
  // The server and the clients read `now` through `this`, so an InProcess must stay at one address
  // for its whole life.
  LoopbackServer server{RoomServiceConfig{}, [this] { return now; }};
  std::vector<Phone> phones;
  int callEveryFrames;

  // Whole frames between calls: at 4 calls a second 1000 / 64 gives 15 frames, or 240 ms. At 60 it
  // is 1000 / 960, so one call in every frame.
  explicit InProcess(int callsPerSecond) : callEveryFrames(std::max<int>(1, 1000 / (callsPerSecond * static_cast<int>(kFrameMs)))) {
    phones.resize(kPhones);
    for (int i = 0; i < kPhones; ++i) {
      auto t = server.makeTransport();
      // Taken before the transport is moved into the client on the next line.
      phones[i].link = t.get();
      phones[i].client = std::make_unique<RoomClient>(std::move(t), [this] { return now; }, seated());
      phones[i].client->addListener(&phones[i].heard);
      phones[i].client->connect("loopback", "bench", "P" + std::to_string(i));
    }
  }
  std::int64_t frameNo = 0;
  // One step for everybody: the clock moves first, so that the server and all phones see the same
  // time within a frame. Setup passes false, which keeps the call counts at zero until the phones
  // are seated.
  void frame(bool calls = true) {
    now += kFrameMs;
    ++frameNo;
    server.tick();
    if (calls && frameNo % callEveryFrames == 0) {
      for (auto& p : phones) call(p);
    }
    for (auto& p : phones) p.client->poll();
    for (auto& p : phones) p.client->flush();
  }
};

void inProcessCuts(const Options& o) {
  InProcess net(o.callsPerSecond);
  for (int i = 0; i < 20; ++i) net.frame(false);
  if (!seat(net.phones, "50001", [&] { net.frame(false); })) {
    std::printf("in process: could not seat the phones\n");
    return;
  }
  std::vector<double> simMs, wallUs;
  int lost = 0;
  for (int c = 0; c < o.cuts; ++c) {
    // Goes round phones 1 to 4 and leaves out phone 0, which created the room: cuts 0, 1, 2, 3, 4
    // take phones 1, 2, 3, 4, 1.
    const std::size_t cut = 1 + static_cast<std::size_t>(c) % (kPhones - 1);
    for (int i = 0; i < 60; ++i) net.frame();
    net.phones[cut].link->setBlocked(true);
    // 313 frames, so 5008 ms of game time. The cut phone keeps running its frames behind the
    // blocked link.
    for (std::int64_t t = 0; t < 5000; t += kFrameMs) net.frame();
    net.phones[cut].link->setBlocked(false);
    // The connection comes back: the phone's network tells it the old one is dead.
    if (net.phones[cut].client->isConnected()) net.phones[cut].link->loseQuietly();
    std::vector<int> upTo;
    // The target is fixed at the moment of return and includes the calls made during the cut. The
    // cut phone's own count goes in too, only to keep the indices in step with `phones`.
    for (auto& p : net.phones) upTo.push_back(p.sent);
    const std::int64_t backAt = net.now;
    const auto wallStart = Clock::now();
    int frames = 0;
    // Gives up after 2000 frames, which is 32 s of game time.
    while (!caughtUp(net.phones, cut, upTo) && frames < 2000) {
      net.frame();
      ++frames;
    }
    const double wall = std::chrono::duration<double, std::micro>(Clock::now() - wallStart).count();
    if (frames >= 2000) {
      // Counted apart, so a phone that never came back does not enter the percentiles.
      ++lost;
      continue;
    }
    simMs.push_back(static_cast<double>(net.now - backAt));
    // Real time for the whole frame: the server, all five phones and the check itself.
    wallUs.push_back(wall / frames);
  }
  std::printf("in process, %d cuts of 5 s (%d calls/s per phone, %lld ms frames): back and caught up after p50 %.0f ms, "
              "p99 %.0f ms of game time (%d never); %.0f us of CPU per frame meanwhile\n",
              o.cuts, o.callsPerSecond, static_cast<long long>(kFrameMs), percentile(simMs, 0.5), percentile(simMs, 0.99),
              lost, percentile(wallUs, 0.5));
}

void awayFootprint(const Options& o) {
  // Once at the chosen rate and once at 60 calls a second, each with a fresh server and room.
  for (int rate : {o.callsPerSecond, 60}) {
    InProcess net(rate);
    for (int i = 0; i < 20; ++i) net.frame(false);
    if (!seat(net.phones, "50002", [&] { net.frame(false); })) return;
    for (int i = 0; i < 120; ++i) net.frame();
    const std::string key = RoomService::roomKey("bench", "50002");
    const int seatNo = net.phones[4].client->localSeat();
    std::printf("away seat, %d calls/s per phone: here %zu B", rate, net.server.service().seatFootprint(key, seatNo));
    net.phones[4].link->setBlocked(true);
    // Default values, the same as the server in InProcess was given, so the limits printed below
    // are the ones in force.
    const RoomServiceConfig config;
    std::int64_t away = 0;
    std::int64_t awaySince = -1;
    // The marks belong to one absence that goes on, not to three separate ones.
    for (std::int64_t mark : {5000, 30000, 110000}) {
      // Away counts from when the service noticed (its heartbeat time-out).
      while (awaySince < 0 || net.now - awaySince < mark) {
        net.frame();
        const auto* p = net.phones[0].client->player(seatNo);
        // The moment is read from phone 0's list of players, and only the first sighting sets it.
        if (awaySince < 0 && p && p->isInactive) awaySince = net.now;
        // Leaves before `away` is updated, so `away` keeps the last time at which the seat was
        // still listed.
        if (!p) break;
        away = awaySince < 0 ? 0 : net.now - awaySince;
      }
      const std::size_t bytes = net.server.service().seatFootprint(key, seatNo);
      if (bytes == 0) {
        std::printf("; seat given up after %.1f s away (the replay ring's %zu records or %zu KB)", away / 1000.0,
                    config.replayRecords, config.replayBytes / 1024);
        break;
      }
      std::printf("; %lld s away %zu B", static_cast<long long>(mark / 1000), bytes);
    }
    std::printf("\n");
  }
}

// The same at the real room table: five headless phones playing a match (each presses its put
// button a seeded moment after it shows), the fifth cut off and running no frames from a moment
// in; what the service keeps for its seat meanwhile.
void awayFootprintInGame() {
  headless::Setup setup;
  setup.seed = 21;
  setup.recordAudio = false;
  setup.keepLogs = false;
  headless::RoomPhones phones(kPhones, setup, {"Ann", "Bob", "Cem", "Dan", "Eve"});
  if (!phones.gather()) {
    std::printf("away seat at the room table: could not gather the phones\n");
    return;
  }
  phones.startMatch();
  headless::PutPressers players(kPhones, setup.seed, 0.3f, 1.5f);
  const int cut = kPhones - 1;
  bool cutOff = false;
  // Serves as both the step and the stop condition: each check lets the players press, then
  // reports whether the match is over. It sees `cutOff` by reference, so setting it later silences
  // the fifth player.
  auto play = [&] {
    players.press(phones, [&](int i) { return cutOff && i == cut; });
    return phones.phone(0).shown("GameOverPanel");
  };
  phones.runUntil(play, 20);
  const int seatNo = phones.client(cut).localSeat();
  const std::string key = RoomService::roomKey("1.0", "12345");
  std::printf("away seat at the room table (5 phones, the counts sent on change): here %zu B",
              phones.server().service().seatFootprint(key, seatNo));
  phones.hold(cut, true);
  phones.link(cut).setBlocked(true);
  cutOff = true;
  std::int64_t awaySince = -1;
  for (std::int64_t mark : {5000, 30000, 110000}) {
    bool ended = false;
    phones.runUntil([&] {
      ended = play();
      const auto* p = phones.client(0).player(seatNo);
      if (awaySince < 0 && p && p->isInactive) awaySince = phones.nowMs();
      // Stops at whichever comes first: the match ends, phone 0 no longer lists the seat, or the
      // mark is reached.
      return ended || !p || (awaySince >= 0 && phones.nowMs() - awaySince >= mark);
    }, 400);
    const std::size_t bytes = phones.server().service().seatFootprint(key, seatNo);
    if (bytes == 0) {
      std::printf("; seat given up before %lld s away", static_cast<long long>(mark / 1000));
      break;
    }
    // Prints the time really spent away, not the mark, because the end of the match can stop the
    // wait early.
    std::printf("; %lld s away %zu B", static_cast<long long>(awaySince < 0 ? 0 : (phones.nowMs() - awaySince) / 1000), bytes);
    if (ended) {
      std::printf(" (the match ended)");
      break;
    }
  }
  std::printf("\n");
}

// ---- against a pilorin-server child

void serverCuts(const Options& o) {
  servertest::ServerChild child({"--port", "0", "--no-address-limits"});  // the one built beside the bench
  const int port = child.port();
  if (port <= 0) {
    std::printf("against pilorin-server: cannot start it\n");
    return;
  }
  // Ten rooms at once, one phone of each behind its own proxy; five rounds of cuts.
  const int rooms = std::min(10, o.cuts);
  // Rounded up, so the total can exceed what was asked: 12 cuts make 10 rooms and 2 rounds, 20
  // cuts in all. The report therefore counts its results and does not print `o.cuts`.
  const int rounds = (o.cuts + rooms - 1) / rooms;
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/rooms";
  std::vector<std::vector<Phone>> tables(rooms);
  std::vector<std::unique_ptr<servertest::CuttableProxy>> proxies;
  for (int r = 0; r < rooms; ++r) {
    proxies.push_back(std::make_unique<servertest::CuttableProxy>(port));
    tables[r].resize(kPhones);
    for (int i = 0; i < kPhones; ++i) {
      Phone& p = tables[r][i];
      p.client = std::make_unique<RoomClient>(std::make_unique<BeastTransport>(), steadyNetClock(), seated());
      p.client->addListener(&p.heard);
      // Only the last phone goes through the proxy. The other four stay connected and keep calling
      // during the cut.
      const std::string to = i == kPhones - 1 ? "ws://127.0.0.1:" + std::to_string(proxies[r]->port()) + "/rooms" : url;
      p.client->connect(to, "bench", "P" + std::to_string(i));
    }
  }
  const std::int64_t callEveryMs = 1000 / o.callsPerSecond;
  auto lastCall = Clock::now();
  auto frame = [&](bool calls) {
    // Paced by real time here, unlike the in-process run, and all rooms call in the same frame.
    if (calls && Clock::now() - lastCall >= std::chrono::milliseconds(callEveryMs)) {
      lastCall = Clock::now();
      for (auto& t : tables)
        for (auto& p : t) call(p);
    }
    for (auto& t : tables)
      for (auto& p : t) p.client->poll();
    for (auto& t : tables)
      for (auto& p : t) p.client->flush();
    // Keeps the loop from spinning. It also limits how finely the catch-up time can be measured,
    // since rooms are checked once per frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  for (int i = 0; i < 500; ++i) frame(false);
  for (int r = 0; r < rooms; ++r) {
    if (!seat(tables[r], std::to_string(60000 + r), [&] { frame(false); })) {
      std::printf("against pilorin-server: could not seat room %d\n", r);
      return;
    }
  }
  std::vector<double> ms;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto until = [&](int waitMs) {
      const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
      while (Clock::now() < end) frame(true);
    };
    until(1000);
    for (auto& p : proxies) p->setBlackhole(true);
    until(5000);
    // The network is back: the proxies reset the dead connections, as a phone's new address would.
    for (auto& p : proxies) p->setBlackhole(false);
    for (auto& p : proxies) p->cut();
    std::vector<std::vector<int>> upTo(rooms);
    for (int r = 0; r < rooms; ++r)
      for (auto& p : tables[r]) upTo[r].push_back(p.sent);
    const auto backAt = Clock::now();
    std::vector<bool> done(rooms, false);
    int left = rooms;
    // All rooms of a round share one limit of 20 s.
    while (left > 0 && Clock::now() - backAt < std::chrono::seconds(20)) {
      frame(true);
      for (int r = 0; r < rooms; ++r) {
        // A room is timed once, at the first frame that finds it caught up. Later frames skip it.
        if (done[r] || !caughtUp(tables[r], kPhones - 1, upTo[r])) continue;
        done[r] = true;
        --left;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - backAt).count());
      }
    }
    // Rooms still waiting at the limit are counted as never back and add no time to `ms`.
    lost += left;
  }
  std::printf("against pilorin-server, %zu cuts of 5 s (%d at once, %d calls/s per phone): back and caught up after "
              "p50 %.1f ms, p99 %.1f ms (%d never)\n",
              ms.size() + static_cast<std::size_t>(lost), rooms, o.callsPerSecond, percentile(ms, 0.5),
              percentile(ms, 0.99), lost);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one cut and
    // one room to divide by.
    if (flag == "--cuts") o.cuts = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--calls-per-second") o.callsPerSecond = std::clamp(std::atoi(value.c_str()), 1, 60);
    else {
      std::fprintf(stderr, "usage: bench_room_resume [--cuts N] [--calls-per-second N]\n");
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  inProcessCuts(o);
  awayFootprint(o);
  awayFootprintInGame();
  serverCuts(o);
  return 0;
}
