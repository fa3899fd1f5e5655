// Load driver for the room service: R rooms x 5 native bots, each sending one small call every
// frame at 60 Hz plus a put (the five calls of a put) every few seconds, against a pilorin-server
// child process on loopback. Reports deliveries per second per server core (from the server's
// CPU time), send-to-receipt latency percentiles, and the server's memory per connection.
//
//   bench_room_load [--rooms 100] [--seconds 10] [--threads 6] [--hz 60] [--put-seconds 3]
//                   [--server PATH] [--flush-ms N (passed to the server; default: the server's)]
//   bench_room_load --game [--rooms 20] [--seconds 20] [--threads 6]: the same, with headless
//                   phones running the real room table (see room_game_load.h).
// On loopback the kernel delivers each of the server's sends into the bot's socket (and wakes
// the bot thread) on the server's own CPU time: the figure includes the clients' receive path.
#include <sys/resource.h>
#include <sys/wait.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/beast_transport.h"
#include "platform/net/client/room_client.h"
#include "room_game_load.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStart = Clock::now();
// Microseconds since the program started. Sender and receiver are in one process and read the same
// clock, so a stamp carried in a call can be subtracted directly.
std::int64_t microsNow() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kStart).count(); }

struct Options {
  int rooms = 100;
  double seconds = 10;
  int threads = 6;
  int hz = 60;
  double putSeconds = 3;
  // Below 0 the flag is not passed on and the server keeps its own default.
  int flushMs = -1;
  std::string server =
#ifdef PILORIN_SERVER_BINARY
      PILORIN_SERVER_BINARY;
#else
      "pilorin-server";
#endif
};

// One player. Its callbacks run on the thread that polls its client, which is the same thread that
// owns the vector behind latencies.
struct Bot : RoomListener {
  std::unique_ptr<RoomClient> client;
  int room = 0, index = 0;
  // When the next frame's call and the next put are due, on the microsNow() scale.
  std::int64_t nextSendUs = 0, nextPutUs = 0;
  std::vector<std::int32_t>* latencies = nullptr;
  std::atomic<bool>* measuring = nullptr;
  std::uint64_t received = 0, sent = 0;
  void onRpc(std::int32_t, const std::string& method, const NetArgs& args, int sender) override {
    if (sender == client->localSeat()) return;  // the sender's own run, inside the send
    if (!measuring->load(std::memory_order_relaxed)) return;
    ++received;
    // CardCounter carries its send time as first argument, so it alone gives a latency sample; the
    // calls of a put just add to received.
    if (method == "CardCounter" && !args.empty()) {
      latencies->push_back(static_cast<std::int32_t>(microsNow() - std::get<std::int32_t>(args[0])));
    }
  }
};

// The server child: its pid and port.
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  // Starts the server with its standard output on a pipe and waits for the port it prints. Port 0
  // lets the system choose a free one. False when the pipe or the fork fails, the program cannot
  // be run, or no port appears within about 10 s.
  bool start(const std::string& path, int flushMs) {
    // Every bot comes from 127.0.0.1: the per-address budgets would take them for one client.
    std::vector<std::string> args{path, "--port", "0", "--idle-timeout-seconds", "120", "--no-address-limits"};
    if (flushMs >= 0) args.insert(args.end(), {"--flush-ms", std::to_string(flushMs)});
    // These pointers lead into the strings of args, so args must not change from here on. execv
    // needs the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    // The child's standard output becomes the pipe. If execv returns, it failed, and _exit leaves
    // without running the exit handlers or flushing the buffers copied from the parent.
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so a child that dies gives an end of file and the loop
    // stops early. A failed fork ends the same way, since nobody holds the write end then.
    // Otherwise it reads until "/\n", in up to 100 waits of 100 ms.
    std::string out;
    for (int i = 0; i < 100 && out.find("/\n") == std::string::npos; ++i) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // The port stands after the last colon and atoi stops at the slash: output ending in ":41234/"
    // gives 41234.
    const std::size_t colon = out.rfind(':');
    if (colon == std::string::npos) return false;
    port = std::atoi(out.c_str() + colon + 1);
    return port > 0;
  }
  ~ServerProcess() {
    // The check matters because kill() with -1 would signal every process it may reach. Waiting
    // for the child leaves no zombie behind.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Resident memory from the VmRSS line of /proc, in kB; atol skips the blanks after the label. 0
  // when the file or the line is missing.
  long rssKb() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
  }
  // User plus kernel time of the server so far, in steps of one clock tick: 250 + 50 ticks at 100
  // per second is 3.0 s. Callers use the difference of two readings.
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold blanks or parentheses, so the
    // fields are counted from after the last one.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    std::vector<std::string> f;
    while (rest >> field) f.push_back(field);
    // After the name: state is field 0, utime field 11, stime field 12.
    return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
};

struct Worker {
  // First member, hence destroyed last, after the bots whose transports were built on it.
  boost::asio::io_context io{1};
  std::vector<std::unique_ptr<Bot>> bots;
  std::vector<std::int32_t> latencies;
};

// Reads flags in pairs with their values, so argc, which includes the program name, must be odd: a
// last flag without its value is refused, as is an unknown one.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--rooms") o.rooms = std::stoi(value);
    else if (flag == "--seconds") o.seconds = std::stod(value);
    else if (flag == "--threads") o.threads = std::stoi(value);
    else if (flag == "--hz") o.hz = std::stoi(value);
    else if (flag == "--put-seconds") o.putSeconds = std::stod(value);
    else if (flag == "--server") o.server = value;
    else if (flag == "--flush-ms") o.flushMs = std::stoi(value);
    else return false;
  }
  return (argc % 2) == 1 && o.rooms > 0 && o.threads > 0 && o.hz > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<char*> args(argv, argv + argc);
  const bool game = std::find_if(args.begin(), args.end(), [](char* a) { return std::strcmp(a, "--game") == 0; }) != args.end();
  // --game has no value and would upset the pairs that parse() expects, so it is taken out first.
  args.erase(std::remove_if(args.begin(), args.end(), [](char* a) { return std::strcmp(a, "--game") == 0; }), args.end());
  // The game's own defaults go in before parse(), so that --rooms and --seconds can still override
  // them.
  if (game) o.rooms = 20, o.seconds = 20;
  if (!parse(static_cast<int>(args.size()), args.data(), o)) {
    std::cerr << "usage: bench_room_load [--game] [--rooms R] [--seconds S] [--threads T] [--hz H] [--put-seconds P] [--server PATH] [--flush-ms N]\n";
    return 2;
  }
  // Each bot holds a socket here and another in the server: 100 rooms need 500 on either side.
  // Raising the soft limit to the hard one before the fork lets the child inherit it.
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &lim);

  // Declared before the workers, so the bots and their sockets are gone before its destructor
  // stops the server; every return from here on stops it.
  ServerProcess server;
  if (!server.start(o.server, o.flushMs)) {
    std::cerr << "bench_room_load: cannot start " << o.server << '\n';
    return 1;
  }
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port) + "/rooms";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (game) {
    bench::GameLoadOptions g;
    g.rooms = o.rooms;
    g.seconds = o.seconds;
    g.threads = o.threads;
    g.url = url;
    g.serverCpu = [&server] { return server.cpuSeconds(); };
    return bench::runGameLoad(g);
  }
  // Taken before the first bot connects; the memory per connection is counted from here.
  const long rssIdle = server.rssKb();

  const int players = o.rooms * 5;
  std::vector<Worker> workers(o.threads);
  std::atomic<bool> measuring{false}, running{true};
  for (int r = 0; r < o.rooms; ++r) {
    for (int k = 0; k < 5; ++k) {
      // Deals out bots, not rooms: with 6 threads room 0 sits on workers 0 to 4, and room 1 on 5,
      // 0, 1, 2 and 3. A room's bots thus run on different threads, and the send time has to
      // travel inside the call.
      Worker& w = workers[(r * 5 + k) % o.threads];
      auto bot = std::make_unique<Bot>();
      bot->client = std::make_unique<RoomClient>(std::make_unique<BeastTransport>(w.io));
      bot->client->addListener(bot.get());
      bot->room = r;
      bot->index = k;
      bot->latencies = &w.latencies;
      bot->measuring = &measuring;
      w.bots.push_back(std::move(bot));
    }
  }

  // Set-up, on this thread: connect everyone, then the first of each room creates it and the
  // other four join.
  auto pumpAll = [&](auto done) {
    // At least 30 s of sleeping before it gives up. The flush sends what the calls made before or
    // during this round have queued.
    for (int i = 0; i < 60000 && !done(); ++i) {
      for (auto& w : workers) {
        w.io.poll();
        if (w.io.stopped()) w.io.restart();
        for (auto& b : w.bots) {
          b->client->poll();
          b->client->flush();
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  };
  auto every = [&](auto pred) {
    return [&, pred] {
      for (auto& w : workers)
        for (auto& b : w.bots)
          if (!pred(*b)) return false;
      return true;
    };
  };
  for (auto& w : workers)
    for (auto& b : w.bots) b->client->connect(url, "bench", "Bot" + std::to_string(b->room) + "_" + std::to_string(b->index));
  // The comma drops the stream and returns 1; the server and the bots are cleaned up on the way
  // out.
  if (!pumpAll(every([](Bot& b) { return b.client->isConnected(); }))) return std::cerr << "connect failed\n", 1;
  for (auto& w : workers)
    for (auto& b : w.bots)
      if (b->index == 0) b->client->createRoom(std::string("R").append(std::to_string(b->room)), RoomOptions{});
  // Joining must wait until the rooms exist, so this asks only about the bots with index 0.
  if (!pumpAll(every([](Bot& b) { return b.index != 0 || b.client->inRoom(); }))) return std::cerr << "create failed\n", 1;
  for (auto& w : workers)
    for (auto& b : w.bots)
      if (b->index != 0) b->client->joinRoom(std::string("R").append(std::to_string(b->room)));
  if (!pumpAll(every([](Bot& b) { return b.client->inRoom(); }))) return std::cerr << "join failed\n", 1;
  for (auto& w : workers)
    for (auto& b : w.bots) b->client->instantiate("Player", 0, 0, 0);
  // A short settle (a few hundred passes) so that every object creation has arrived.
  int settlePasses = 0;
  // The condition merely counts how often it is asked: it turns true on the 401st time, after 400
  // passes and at least 0.2 s.
  pumpAll([&] { return ++settlePasses > 400; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long rssConnected = server.rssKb();

  // The run: each worker thread drives its bots' frames and its share of the sockets.
  const std::int64_t frameUs = 1000000 / o.hz;
  const std::int64_t putUs = static_cast<std::int64_t>(o.putSeconds * 1e6);
  std::vector<std::thread> threads;
  for (auto& w : workers) {
    threads.emplace_back([&, wp = &w] {
      Worker& w = *wp;
      // Spreads the bots' first sends evenly over one frame, and their puts over one put interval,
      // so that they do not all send at once: with 84 bots at 60 Hz, bot 42 starts 42 * 16666 / 84
      // = 8333 us after bot 0.
      const std::int64_t t0 = microsNow();
      for (std::size_t i = 0; i < w.bots.size(); ++i) {
        w.bots[i]->nextSendUs = t0 + static_cast<std::int64_t>(i) * frameUs / static_cast<std::int64_t>(w.bots.size());
        w.bots[i]->nextPutUs = t0 + static_cast<std::int64_t>(i) * putUs / static_cast<std::int64_t>(w.bots.size());
      }
      while (running.load(std::memory_order_relaxed)) {
        if (w.io.stopped()) w.io.restart();
        w.io.poll();
        const std::int64_t now = microsNow();
        bool sentAny = false;
        for (auto& b : w.bots) {
          b->client->poll();
          if (now < b->nextSendUs) continue;
          // Steps from the due time, so a bot that is late sends once per pass until it has caught
          // up and the call rate holds.
          b->nextSendUs += frameUs;
          // The object id the bot's calls name: seat 3 gives 3001.
          const std::int32_t id = 1000 * b->client->localSeat() + 1;
          // Stamped with a fresh reading rather than now, so the time spent on the bots earlier in
          // this pass is not counted as latency. As an int32 it reaches about 35 minutes from the
          // program's start.
          b->client->rpc(id, "CardCounter", {static_cast<std::int32_t>(microsNow())}, RpcTarget::all());
          b->sent += 1;
          if (now >= b->nextPutUs) {
            b->nextPutUs += putUs;
            b->client->rpc(id, "MakeSound", {}, RpcTarget::all());
            b->client->rpc(id, "OtherScreen", {std::int32_t{17}}, RpcTarget::all());
            b->client->rpc(id, "GoMiddle", {std::string("Heart"), id, std::int32_t{17}}, RpcTarget::all());
            b->client->rpc(id, "UpdateTurn", {id}, RpcTarget::all());
            b->client->rpc(1, "WhoseTurnisNot", {id}, RpcTarget::all());
            b->sent += 5;
          }
          b->client->flush();
          sentAny = true;
        }
        // Nothing was due: waits for socket work, but 100 us at most, so that the next send is not
        // held up.
        if (!sentAny) w.io.run_one_for(std::chrono::microseconds(100));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
  const double cpu0 = server.cpuSeconds();
  std::uint64_t sent0 = 0;
  for (auto& w : workers)
    for (auto& b : w.bots) sent0 += b->sent;
  measuring = true;
  std::fprintf(stderr, "measuring (server pid %d)\n", static_cast<int>(server.pid));
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(o.seconds * 1000)));
  measuring = false;
  // The sleep may run long, so rates are divided by the time that really passed.
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = server.cpuSeconds() - cpu0;
  const long rssEnd = server.rssKb();
  running = false;
  // From here the bots' counters and the latencies belong to this thread alone.
  for (auto& t : threads) t.join();

  std::uint64_t received = 0, sent = 0;
  std::vector<std::int32_t> lat;
  bool allIn = true;
  for (auto& w : workers) {
    for (auto& b : w.bots) {
      received += b->received;
      sent += b->sent;
      allIn = allIn && b->client->inRoom();
    }
    lat.insert(lat.end(), w.latencies.begin(), w.latencies.end());
  }
  // sent counts from the start of the threads, so the warm-up comes off here. received needs no
  // such step, as onRpc counts only while measuring.
  sent -= sent0;
  // Value at rank p in milliseconds, 0 without samples: of 500 samples, p = 0.999 takes index 499,
  // the largest. It reorders lat each time.
  auto pct = [&](double p) -> double {
    if (lat.empty()) return 0;
    const std::size_t k = std::min(lat.size() - 1, static_cast<std::size_t>(p * lat.size()));
    std::nth_element(lat.begin(), lat.begin() + static_cast<long>(k), lat.end());
    return lat[k] / 1000.0;
  };
  const double p50 = pct(0.50), p99 = pct(0.99), p999 = pct(0.999);
  const double deliveriesPerSec = received / wall;
  std::printf("rooms %d, players %d, %d Hz, %.1f s measured, %d bot threads, server flush window %s ms\n", o.rooms,
              players, o.hz, wall, o.threads, o.flushMs >= 0 ? std::to_string(o.flushMs).c_str() : "default");
  std::printf("calls sent %.0f/s, deliveries %.0f/s (%s)\n", sent / wall, deliveriesPerSec,
              allIn ? "every bot still in its room" : "SOME BOTS DROPPED");
  std::printf("server cpu %.2f core (%.2f s of %.2f s)\n", cpu / wall, cpu, wall);
  // Each player's calls reach the four others: what one core could carry at this call rate.
  const double perPlayer = 4.0 * (o.hz + 5.0 / o.putSeconds);
  // At 60 Hz and a put every 3 s a player causes 4 * (60 + 5 / 3) = 246.7 deliveries a second, so
  // 100000 deliveries per core-second would carry about 405 players.
  std::printf("deliveries per server core-second: %.0f; players one core carries at this rate: %.0f%s\n",
              cpu > 0 ? received / cpu : 0.0, cpu > 0 ? received / cpu / perPlayer : 0.0,
              cpu / wall > 0.95 ? " (server saturated: latency is queueing)" : "");
  std::printf("latency send->receipt: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms (%zu samples)\n", p50, p99, p999, lat.size());
  // Growth from idle to connected, shared among the players: 10000 KB to 25000 KB with 500 players
  // is 30.0 KB each. It includes the rooms and objects created by then.
  std::printf("server rss: idle %ld KB, with %d connections %ld KB (%.1f KB per connection), at end %ld KB\n", rssIdle,
              players, rssConnected, static_cast<double>(rssConnected - rssIdle) / players, rssEnd);
  return allIn ? 0 : 1;
}
