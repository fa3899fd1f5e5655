/*
 * Loads a room server with headless phones playing the real room table, five to a room, and prints
 * what that costs the server and how fast a put travels. Set-up runs on the calling thread, each
 * step waiting for the one before: connect, create, join, seat names, table scene. Then one thread
 * per Worker drives the frames and sockets of its own rooms. A phone's put stamps a time in its
 * Room, and the other phones of that room turn it into latencies kept by the Worker. Results are
 * merged after the threads are joined.
 */
#include "room_game_load.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "headless/driver.h"
#include "platform/engine/random.h"
#include "platform/net/client/beast_transport.h"
#include "room/room_session.h"
#include "scenes/room_table_scene.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
std::int64_t microsNow() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kStart).count(); }

constexpr const char* kNames[5] = {"Ann", "Bob", "Cem", "Dan", "Eve"};

struct Room;

// A phone's socket that counts the bytes the server sends it.
class CountingTransport : public platform::NetTransport, private platform::TransportSink {
 public:
  // Takes over the inner transport's sink, so each event passes through this object and on to the
  // sink given to setSink. The inner transport keeps this address, so the object must stay where
  // it was built.
  CountingTransport(std::unique_ptr<platform::NetTransport> inner, std::atomic<long>& received)
      : inner_(std::move(inner)), received_(received) {
    inner_->setSink(this);
  }
  void setSink(platform::TransportSink* sink) override { sink_ = sink; }
  void open(const std::string& url) override { inner_->open(url); }
  void send(std::vector<std::uint8_t> message) override { inner_->send(std::move(message)); }
  void close() override { inner_->close(); }
  std::size_t bufferedAmount() const override { return inner_->bufferedAmount(); }
  void poll() override { inner_->poll(); }

 private:
  void transportOpened() override {
    if (sink_) sink_->transportOpened();
  }
  void transportMessage(const std::uint8_t* data, std::size_t size) override {
    // Counts the bytes of the message as the inner transport hands it over. The counter is shared
    // by the phones of all threads and orders nothing else, so a relaxed add is enough.
    received_.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    if (sink_) sink_->transportMessage(data, size);
  }
  void transportClosed(const platform::TransportClose& c) override {
    if (sink_) sink_->transportClosed(c);
  }
  std::unique_ptr<platform::NetTransport> inner_;
  std::atomic<long>& received_;
  platform::TransportSink* sink_ = nullptr;
};

// One phone: a headless App with its session, and what it hears of the others' puts.
struct Phone : platform::RoomListener {
  std::unique_ptr<headless::Driver> driver;
  // Built on the driver's App and declared after the driver, so it is destroyed first, while that
  // App still exists.
  std::unique_ptr<room::RoomSession> session;
  Room* room = nullptr;
  // App time at which to press the put button; negative while no press is planned.
  double pressAt = -1;
  void onRpc(std::int32_t, const std::string& method, const platform::NetArgs&, int sender) override;
};

// The phones of one room share a thread, so the put times need no locking.
struct Room {
  std::vector<std::unique_ptr<Phone>> phones;
  std::int64_t putSentUs[6] = {};  // by the putter's seat: when its last put went out
  std::vector<std::int32_t>* latencies = nullptr;
  const std::atomic<bool>* measuring = nullptr;
  long bytesAtStart = 0;
};

void Phone::onRpc(std::int32_t, const std::string& method, const platform::NetArgs&, int sender) {
  // The seat check keeps sender within putSentUs, whose six entries leave index 0 unused.
  if (method != "GoMiddle" || sender < 1 || sender > 5) return;
  // The putter's own run stamps the time; each other phone of the room then adds one sample, so a
  // put measured in full gives four. A stamp of 0 means no put was seen from that seat yet.
  if (sender == session->client().localSeat()) {
    room->putSentUs[sender] = microsNow();  // the sender's own run, inside the send
  } else if (room->measuring->load(std::memory_order_relaxed) && room->putSentUs[sender] != 0) {
    room->latencies->push_back(static_cast<std::int32_t>(microsNow() - room->putSentUs[sender]));
  }
}

struct Worker {
  // Declared before the rooms, so it outlives the transports that were built on it.
  boost::asio::io_context io{1};
  std::vector<std::unique_ptr<Room>> rooms;
  std::vector<std::int32_t> latencies;
  long puts = 0;
};

}  // namespace

int runGameLoad(const GameLoadOptions& o) {
  // Sized once and never grown: an io_context cannot be moved, and rooms and threads keep pointers
  // into the workers.
  std::vector<Worker> workers(static_cast<std::size_t>(o.threads));
  std::atomic<long> received{0};
  std::atomic<bool> measuring{false}, running{true};
  for (int r = 0; r < o.rooms; ++r) {
    // Deals whole rooms out in turn, so that a room is never split between threads: with 6
    // threads, rooms 0, 6 and 12 go to worker 0. The unlocked putSentUs depends on this.
    Worker& w = workers[static_cast<std::size_t>(r % o.threads)];
    auto room = std::make_unique<Room>();
    room->latencies = &w.latencies;
    room->measuring = &measuring;
    for (int k = 0; k < 5; ++k) {
      auto p = std::make_unique<Phone>();
      headless::Setup setup;
      // A different seed for every phone, and never 0: room 2, phone 3 gets 2 * 16 + 3 + 1 = 36.
      setup.seed = static_cast<std::uint32_t>(r * 16 + k + 1);
      setup.recordAudio = false;
      setup.keepLogs = false;
      setup.strings = {{"PlayerName", kNames[k]}};
      p->driver = std::make_unique<headless::Driver>(setup);
      p->session = std::make_unique<room::RoomSession>(p->driver->app(), std::make_unique<CountingTransport>(std::make_unique<platform::BeastTransport>(w.io), received), o.url);
      p->session->client().addListener(p.get());
      p->room = room.get();
      room->phones.push_back(std::move(p));
    }
    w.rooms.push_back(std::move(room));
  }

  // Set-up on this thread: connect, create and join, seat names, then the room tables.
  auto pump = [&](auto done) {
    // Gives up after 40000 rounds, which is at least 20 s of sleeping. The frames have a time step
    // of 0, and done() is asked once more at the end, so the caller learns whether the step
    // succeeded or ran out of rounds.
    for (int i = 0; i < 40000 && !done(); ++i) {
      for (auto& w : workers) {
        // An io_context that ran out of work stays stopped, and poll() would do nothing until it
        // is restarted.
        if (w.io.stopped()) w.io.restart();
        w.io.poll();
        for (auto& room : w.rooms)
          for (auto& p : room->phones) p->driver->app().frame(0);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  };
  auto every = [&](auto pred) {
    return [&workers, pred] {
      for (auto& w : workers)
        for (auto& room : w.rooms)
          for (std::size_t k = 0; k < room->phones.size(); ++k)
            if (!pred(*room->phones[k], k)) return false;
      return true;
    };
  };
  for (auto& w : workers)
    for (auto& room : w.rooms)
      for (std::size_t k = 0; k < 5; ++k) room->phones[k]->session->connect("bench", kNames[k]);
  if (!pump(every([](Phone& p, std::size_t) { return p.session->client().isConnected(); })))
    return std::fprintf(stderr, "connect failed\n"), 1;
  // Counts in worker order, not in the order the rooms were made: with 3 rooms on 2 threads,
  // worker 0 holds the first and third, which become G0 and G1.
  int r = 0;
  for (auto& w : workers)
    for (auto& room : w.rooms) room->phones[0]->session->client().createRoom("G" + std::to_string(r++), {5, true, true});
  if (!pump(every([](Phone& p, std::size_t k) { return k != 0 || p.session->client().inRoom(); })))
    return std::fprintf(stderr, "create failed\n"), 1;
  // The name is read from the creator's own client, so this must follow the wait for phone 0 to be
  // in its room.
  for (auto& w : workers)
    for (auto& room : w.rooms)
      for (std::size_t k = 1; k < 5; ++k) room->phones[k]->session->client().joinRoom(room->phones[0]->session->client().room()->name);
  if (!pump(every([](Phone& p, std::size_t) { return p.session->client().inRoom(); })))
    return std::fprintf(stderr, "join failed\n"), 1;
  for (auto& w : workers)
    for (auto& room : w.rooms)
      for (auto& p : room->phones)
        p->session->client().setLocalProperty("player", "P" + std::to_string(p->session->client().localSeat()));
  if (!pump(every([](Phone& p, std::size_t) { return p.session->client().playerCount() == 5; })))
    return std::fprintf(stderr, "seats failed\n"), 1;
  for (auto& w : workers)
    for (auto& room : w.rooms)
      for (auto& p : room->phones) p->driver->app().loadScene(scenes::kRoomTableScene);

  // The run: 60 frames a second on every phone; sockets read between frames.
  constexpr std::int64_t kFrameUs = 1000000 / 60;
  std::vector<std::thread> threads;
  for (auto& w : workers) {
    // The worker goes in as a pointer copy, because the loop's reference w ends with each pass
    // while the thread runs on.
    threads.emplace_back([&running, wp = &w] {
      Worker& w = *wp;
      engine::Random thinking(7);
      std::int64_t next = microsNow();
      while (running.load(std::memory_order_relaxed)) {
        if (w.io.stopped()) w.io.restart();
        w.io.poll();
        const std::int64_t now = microsNow();
        if (now < next) {
          // Between frames the phones read what arrived, so a call's arrival is timed when it
          // comes, not at the next frame.
          for (auto& room : w.rooms)
            for (auto& p : room->phones) p->session->client().poll();
          // Sleeps until a socket has something to do, but for 200 us at most, so the next frame
          // starts close to its time.
          w.io.run_one_for(std::chrono::microseconds(200));
          continue;
        }
        // Steps from the planned time, not from now: after a late frame the next ones follow at
        // once until the count has caught up with 60 a second.
        next += kFrameUs;
        for (auto& room : w.rooms) {
          for (auto& p : room->phones) {
            headless::Driver& d = *p->driver;
            d.app().frame(1.0f / 60);
            // A shown button first draws a delay of 1 to 2 s of App time: seen at 20.0 with a draw
            // of 1.4, it is pressed on the first frame at or after 21.4. A button that vanishes
            // drops the plan, so the next turn draws a new one.
            if (!d.shown("Put_Button")) {
              p->pressAt = -1;
            } else if (p->pressAt < 0) {
              p->pressAt = d.app().time() + thinking.range(1.0f, 2.0f);
            } else if (d.app().time() >= p->pressAt) {
              d.press("Put_Button");
              p->pressAt = -1;
              // Counts from the start of the thread, so the printed total includes puts made
              // before measuring began.
              ++w.puts;
            }
          }
        }
      }
    });
  }
  // Past the opening (11.5 s) into play before measuring.
  std::this_thread::sleep_for(std::chrono::seconds(14));
  const double cpu0 = o.serverCpu();
  const long bytes0 = received.load();
  measuring = true;
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(o.seconds * 1000)));
  measuring = false;
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = o.serverCpu() - cpu0;
  const double bytes = static_cast<double>(received.load() - bytes0);
  running = false;
  // The workers' latencies and puts have no lock; they may be read here because their threads have
  // ended.
  for (auto& t : threads) t.join();

  std::vector<std::int32_t> lat;
  long puts = 0, inRoom = 0, ended = 0;
  for (auto& w : workers) {
    lat.insert(lat.end(), w.latencies.begin(), w.latencies.end());
    puts += w.puts;
    for (auto& room : w.rooms)
      for (auto& p : room->phones) {
        inRoom += p->session->client().inRoom() ? 1 : 0;
        ended += p->driver->shown("GameOverPanel") ? 1 : 0;
      }
  }
  // The value at rank q in milliseconds, 0 without samples. With 200 samples, q = 0.99 picks index
  // 198; the min keeps the index inside for q near 1. It reorders lat, which does not disturb a
  // later call.
  auto pct = [&](double q) -> double {
    if (lat.empty()) return 0;
    const std::size_t k = std::min(lat.size() - 1, static_cast<std::size_t>(q * static_cast<double>(lat.size())));
    std::nth_element(lat.begin(), lat.begin() + static_cast<long>(k), lat.end());
    return lat[k] / 1000.0;
  };
  const int players = o.rooms * 5;
  std::printf("room game: %d rooms, %d headless phones at the room table, 60 frames/s, %.1f s measured, %d threads\n",
              o.rooms, players, wall, o.threads);
  std::printf("  players still in their rooms %ld of %d; end panels shown %ld; puts pressed %ld\n", inRoom, players, ended,
              puts);
  // CPU seconds over wall seconds give cores: 10 s of CPU in 20 s for 100 players is 0.5 core, or
  // 5 ms per player per second, and the next line then prints 200 players per core.
  std::printf("  server cpu %.3f core, %.2f ms of cpu per player per second\n", cpu / wall, cpu / wall / players * 1000);
  if (cpu > 0) std::printf("  players one server core carries at this load: %.0f\n", players / (cpu / wall));
  std::printf("  server to phones: %.0f bytes per player per second\n", bytes / wall / players);
  std::printf("  put -> the card's call on the other phones (it lands 0.5 s later): p50 %.2f ms, p99 %.2f ms (%zu samples)\n",
              pct(0.5), pct(0.99), lat.size());
  // Fails when a phone has left its room, since the per-player figures divide by the full number
  // of players.
  return inRoom == players ? 0 : 1;
}

}  // namespace bench
