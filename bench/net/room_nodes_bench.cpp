// Figures for several pilorin-server nodes sharing one room directory in Redis, against nodes
// that are already running (scripts/bench_nodes.sh starts Redis and the nodes, pinned).
//
//   bench_room_nodes --urls U1,U2,... --mode joins [--joins 200] [--prefix X] [--stats-command CMD]
//     Rooms created on the first node, then joined by phones connected to the second node (the
//     service sends them on to the first) and by phones connected to the first: join latency
//     (joinRoom to onJoinedRoom) through a redirect and direct, p50/p99. With --stats-command
//     (e.g. "redis-cli -p 6390 info commandstats") also the directory's calls per room created
//     and per join, less what the nodes call while idle (lease renewals).
//   bench_room_nodes --urls U1,U2,... --mode load [--rooms 100] [--seconds 10] [--threads 3]
//                    [--pids P1,P2,...] [--prefix X]
//     Rooms of five spread over the nodes: room r is created on node r % N and its four other
//     players connect to the next nodes and follow it there. Then each player sends one call a
//     frame at 60 Hz plus a put every 3 s, as bench_room_load does: send-to-receipt latency over
//     every node, and each node's CPU (from --pids).
#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/net/client/beast_transport.h"
#include "platform/net/client/room_client.h"
#include "platform/net/wire/join_failure.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStart = Clock::now();
std::int64_t microsNow() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kStart).count(); }

// Cuts at commas and drops empty pieces: "a,,b," gives a and b.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

struct Options {
  std::vector<std::string> urls;
  std::vector<int> pids;
  std::string mode;
  // Put before each room number to form its name. Runs against the same nodes can be given
  // different prefixes to keep their room names apart.
  std::string prefix = "N";
  std::string statsCommand;
  int joins = 200;
  int rooms = 100;
  double seconds = 10;
  int threads = 3;
};

bool parse(int argc, char** argv, Options& o) {
  // Every flag takes a value, so with the program name argc is odd.
  if (argc % 2 != 1) return false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--urls") o.urls = split(value);
    else if (flag == "--pids") for (const auto& p : split(value)) o.pids.push_back(std::stoi(p));
    else if (flag == "--mode") o.mode = value;
    else if (flag == "--prefix") o.prefix = value;
    else if (flag == "--stats-command") o.statsCommand = value;
    else if (flag == "--joins") o.joins = std::stoi(value);
    else if (flag == "--rooms") o.rooms = std::stoi(value);
    else if (flag == "--seconds") o.seconds = std::stod(value);
    else if (flag == "--threads") o.threads = std::stoi(value);
    else return false;
  }
  // Two nodes are the minimum, as runJoins uses urls[0] and urls[1] directly.
  return o.urls.size() >= 2 && (o.mode == "joins" || o.mode == "load") && o.joins > 0 && o.rooms > 0 && o.threads > 0;
}

// User plus kernel seconds used by a process so far. 0 when its stat file cannot be read or holds
// too few fields.
double cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (all.rfind(')') == std::string::npos) return 0;
  // Counts the fields from after the last parenthesis, because the process name before it may
  // contain blanks.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::vector<std::string> f;
  for (std::string field; rest >> field;) f.push_back(field);
  if (f.size() < 13) return 0;
  // After the name: state is field 0, utime field 11, stime field 12.
  return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The directory's command counts (redis INFO commandstats), summed, without INFO itself.
std::map<std::string, long> directoryCalls(const std::string& command) {
  // Stays empty without a command or when it cannot be started; the totals are then 0 and
  // difference() says "none".
  std::map<std::string, long> calls;
  if (command.empty()) return calls;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return calls;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    const std::string l(line);
    // A line such as "cmdstat_get:calls=12,usec=30" gives get = 12: the name lies between the
    // 8-character prefix and the colon, and atol stops at the comma.
    const std::size_t colon = l.find(':'), at = l.find("calls=");
    if (l.rfind("cmdstat_", 0) != 0 || colon == std::string::npos || at == std::string::npos) continue;
    const std::string name = l.substr(8, colon - 8);
    // Asking for the figures is itself an INFO call and would count the measurement along with the
    // load.
    if (name == "info") continue;
    calls[name] = std::atol(l.c_str() + at + 6);
  }
  ::pclose(p);
  return calls;
}

long total(const std::map<std::string, long>& calls) {
  long n = 0;
  for (const auto& [name, count] : calls) n += count;
  return n;
}

// Lists the commands whose count rose: get from 10 to 14 and a new set at 3 give "get=4 set=3". A
// name absent before counts from 0.
std::string difference(const std::map<std::string, long>& before, const std::map<std::string, long>& after) {
  std::string out;
  for (const auto& [name, count] : after) {
    auto it = before.find(name);
    const long d = count - (it == before.end() ? 0 : it->second);
    if (d > 0) out += (out.empty() ? "" : " ") + name + "=" + std::to_string(d);
  }
  return out.empty() ? "none" : out;
}

// Value at rank p, turned from microseconds into milliseconds; 0 for no samples. The vector is a
// copy because nth_element reorders it. Of 200 values, 0.99 takes index 198, and 1.0 is cut back
// from 200 to 199, which is the maximum.
double percentile(std::vector<std::int64_t> v, double p) {
  if (v.empty()) return 0;
  const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return static_cast<double>(v[k]) / 1000.0;
}

// One player, with the outcome of its last request kept in fields. The callbacks set them while
// the client is polled, and the conditions given to pump() read them between rounds.
struct Bot : RoomListener {
  std::unique_ptr<RoomClient> client;
  int room = 0, index = 0;
  // Also set by a lost connection, which leaves failure as it was. Stays set until createAll()
  // clears it before asking again.
  bool failed = false;
  int failure = 0;  // the last join or create failure code
  // Taken inside the callback, so a join's latency does not include the rest of the pump round in
  // which it arrived.
  std::int64_t joinedAtUs = 0;
  std::int64_t nextSendUs = 0, nextPutUs = 0;
  std::vector<std::int64_t>* latencies = nullptr;
  std::atomic<bool>* measuring = nullptr;
  std::uint64_t received = 0, sent = 0;

  void onJoinedRoom() override { joinedAtUs = microsNow(); }
  void onJoinRoomFailed(int code, const std::string&) override { failed = true, failure = code; }
  void onCreateRoomFailed(int code, const std::string&) override { failed = true, failure = code; }
  void onDisconnected(DisconnectCause) override { failed = true; }
  void onRpc(std::int32_t, const std::string& method, const NetArgs& args, int sender) override {
    // measuring stays null in the joins mode, where calls are not counted.
    if (sender == client->localSeat() || !measuring || !measuring->load(std::memory_order_relaxed)) return;
    ++received;
    if (method == "CardCounter" && !args.empty()) latencies->push_back(microsNow() - std::get<std::int32_t>(args[0]));
  }
};

struct Worker {
  // Declared first so that it is destroyed after the bots, whose transports were built on it.
  boost::asio::io_context io{1};
  std::vector<std::unique_ptr<Bot>> bots;
  std::vector<std::int64_t> latencies;
};

// Makes a bot on the worker's io_context and returns a reference that stays good as more are
// added: the vector may move its pointers, but the Bot stays at its address, which the client also
// holds as its listener.
Bot& addBot(Worker& w, int room, int index) {
  auto bot = std::make_unique<Bot>();
  bot->client = std::make_unique<RoomClient>(std::make_unique<BeastTransport>(w.io));
  bot->client->addListener(bot.get());
  bot->room = room;
  bot->index = index;
  bot->latencies = &w.latencies;
  w.bots.push_back(std::move(bot));
  return *w.bots.back();
}

// Runs every bot's frames on this thread until `done` or 30 s pass.
template <class Done>
bool pump(std::vector<Worker>& workers, Done done) {
  // done() is asked before the first round, so a condition that already holds costs nothing. The
  // rounds follow each other without a sleep, which would otherwise show up in the join latencies
  // timed through here.
  const std::int64_t until = microsNow() + 30'000'000;
  while (!done()) {
    if (microsNow() > until) return false;
    for (auto& w : workers) {
      // Without work left an io_context stops, and it handles nothing more until restarted.
      if (w.io.stopped()) w.io.restart();
      w.io.poll();
      for (auto& b : w.bots) {
        b->client->poll();
        b->client->flush();
      }
    }
  }
  return true;
}

// Builds a condition for pump() that holds when pred does for every bot. It keeps a reference to
// workers, which must outlive it.
template <class Pred>
auto every(std::vector<Worker>& workers, Pred pred) {
  return [&workers, pred] {
    for (auto& w : workers)
      for (auto& b : w.bots)
        if (!pred(*b)) return false;
    return true;
  };
}

bool anyFailed(std::vector<Worker>& workers) {
  for (auto& w : workers)
    for (auto& b : w.bots)
      if (b->failed) return true;
  return false;
}

std::string roomName(const Options& o, int room) { return o.prefix + std::to_string(room); }

// Every bot of `creators` creates its room; creates refused as Unavailable (a directory on a
// Redis that just came up empty waits about a lease before it gives out numbers) are asked
// again. False, with the reason on stderr, when one is refused otherwise or 20 s pass.
bool createAll(std::vector<Worker>& workers, const std::vector<Bot*>& creators, const Options& o) {
  // Bounds the repeated asking and is looked at when a create is refused; a create with no answer
  // at all is ended by pump()'s own 30 s.
  const std::int64_t until = microsNow() + 20'000'000;
  std::vector<Bot*> asking = creators;
  while (!asking.empty()) {
    for (Bot* b : asking) {
      // An old refusal must be cleared first, or the wait below would take it for the answer to
      // this request.
      b->failed = false;
      b->client->createRoom(roomName(o, b->room), RoomOptions{});
    }
    if (!pump(workers, [&] {
          return std::all_of(asking.begin(), asking.end(), [](Bot* b) { return b->client->inRoom() || b->failed; });
        })) {
      return std::cerr << "creates unanswered\n", false;
    }
    std::vector<Bot*> again;
    for (Bot* b : asking) {
      if (b->client->inRoom()) continue;
      if (b->failure != static_cast<int>(JoinFailure::Unavailable) || microsNow() > until) {
        return std::cerr << "create refused with code " << b->failure << '\n', false;
      }
      again.push_back(b);
    }
    // Just the refused bots go into the next round; those already in their rooms are left alone.
    asking.swap(again);
    if (!asking.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}
std::string nickname(int room, int index) { return "Bot" + std::to_string(room) + "_" + std::to_string(index); }

// Sequential joins of the rooms by the given bots; their latencies in microseconds.
std::vector<std::int64_t> joinOneByOne(std::vector<Worker>& workers, std::vector<Bot*>& joiners, const Options& o) {
  std::vector<std::int64_t> out;
  for (Bot* b : joiners) {
    const std::int64_t t0 = microsNow();
    b->client->joinRoom(roomName(o, b->room));
    // Sends the request now rather than in the first pump round, after other bots have been
    // served.
    b->client->flush();
    if (!pump(workers, [b] { return b->client->inRoom() || b->failed; }) || b->failed) {
      std::cerr << "join refused with code " << b->failure << '\n';
      return {};
    }
    out.push_back(b->joinedAtUs - t0);
  }
  return out;
}

// Three bots for each room, all on this thread: the creator and the direct joiner on the first
// node, the redirected joiner on the second. The directory's counters are read between the phases,
// so each phase is the difference of two readings.
int runJoins(const Options& o) {
  std::vector<Worker> workers(1);
  Worker& w = workers.front();
  std::vector<Bot*> creators, redirected, direct;
  for (int r = 0; r < o.joins; ++r) creators.push_back(&addBot(w, r, 0));
  for (int r = 0; r < o.joins; ++r) redirected.push_back(&addBot(w, r, 1));
  for (int r = 0; r < o.joins; ++r) direct.push_back(&addBot(w, r, 2));
  for (Bot* b : creators) b->client->connect(o.urls[0], "bench", nickname(b->room, 0));
  for (Bot* b : redirected) b->client->connect(o.urls[1], "bench", nickname(b->room, 1));
  for (Bot* b : direct) b->client->connect(o.urls[0], "bench", nickname(b->room, 2));
  if (!pump(workers, every(workers, [](Bot& b) { return b.client->isConnected(); }))) return std::cerr << "connect failed\n", 1;

  // What the nodes ask of the directory while nothing happens (lease renewals), per second.
  const auto idle0 = directoryCalls(o.statsCommand);
  // Six seconds without requests, with the clients still pumped so that their connections are
  // served.
  const std::int64_t idleStart = microsNow();
  pump(workers, [idleStart] { return microsNow() - idleStart > 6'000'000; });
  const auto idle1 = directoryCalls(o.statsCommand);
  // The background rate to take off later: 60 calls in 6 s is 10 per second. It is 0 when no stats
  // command was given.
  const double idlePerSecond = static_cast<double>(total(idle1) - total(idle0)) * 1e6 / static_cast<double>(microsNow() - idleStart);
  // Calls per operation without the background: 1000 calls in 2 s with 10 idle calls a second and
  // 200 operations give (1000 - 20) / 200 = 4.9.
  auto perOp = [&](const std::map<std::string, long>& a, const std::map<std::string, long>& b, std::int64_t us, int n) {
    return (static_cast<double>(total(b) - total(a)) - idlePerSecond * static_cast<double>(us) / 1e6) / n;
  };

  // A first room, so that the directory is past its start-up grace before anything is timed.
  std::vector<Bot*> first{creators.front()};
  if (!createAll(workers, first, o)) return 1;
  // Read again after the first room, so that its calls and any retries stay out of the figure per
  // room. The rooms counted from here are the remaining joins - 1, which is the divisor used in
  // the report.
  const auto idle1b = directoryCalls(o.statsCommand);
  std::int64_t t0 = microsNow();
  std::vector<Bot*> rest(creators.begin() + 1, creators.end());
  if (!createAll(workers, rest, o)) return 1;
  const std::int64_t createUs = microsNow() - t0;
  const auto created = directoryCalls(o.statsCommand);

  t0 = microsNow();
  // The redirected joins come first, so they enter rooms holding one player, and the direct ones
  // enter rooms holding two.
  const auto viaRedirect = joinOneByOne(workers, redirected, o);
  const std::int64_t redirectUs = microsNow() - t0;
  // Ends the count for the redirected joins and starts the one for the direct joins.
  const auto joinedRedirected = directoryCalls(o.statsCommand);
  t0 = microsNow();
  const auto onNode = joinOneByOne(workers, direct, o);
  const std::int64_t directUs = microsNow() - t0;
  const auto joinedDirect = directoryCalls(o.statsCommand);
  if (viaRedirect.size() != static_cast<std::size_t>(o.joins) || onNode.size() != static_cast<std::size_t>(o.joins)) {
    return std::cerr << "join failed\n", 1;
  }

  std::printf("%d rooms created on %s; joined one at a time from %s (sent on) and from %s (direct)\n", o.joins,
              o.urls[0].c_str(), o.urls[1].c_str(), o.urls[0].c_str());
  std::printf("join latency through a redirect: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(viaRedirect, 0.5),
              percentile(viaRedirect, 0.99), percentile(viaRedirect, 1.0));
  std::printf("join latency direct:             p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(onNode, 0.5),
              percentile(onNode, 0.99), percentile(onNode, 1.0));
  if (!o.statsCommand.empty()) {
    std::printf("directory calls while idle: %.1f/s (%s in %.1f s), taken off the figures below\n", idlePerSecond,
                difference(idle0, idle1).c_str(), 6.0);
    // The number has the idle calls taken off and is per room; the list in brackets holds the raw
    // counts of the whole phase, idle calls included. The join lines below work the same way.
    std::printf("directory calls per room created: %.2f (%s)\n", perOp(idle1b, created, createUs, o.joins - 1), difference(idle1b, created).c_str());
    std::printf("directory calls per join through a redirect: %.2f (%s)\n", perOp(created, joinedRedirected, redirectUs, o.joins),
                difference(created, joinedRedirected).c_str());
    std::printf("directory calls per join direct: %.2f (%s)\n", perOp(joinedRedirected, joinedDirect, directUs, o.joins),
                difference(joinedRedirected, joinedDirect).c_str());
  }
  // The main figures once more as key=value pairs on one line, for a script to pick up.
  std::printf("RESULT mode=joins rooms=%d redirect_p50_ms=%.2f redirect_p99_ms=%.2f direct_p50_ms=%.2f direct_p99_ms=%.2f\n",
              o.joins, percentile(viaRedirect, 0.5), percentile(viaRedirect, 0.99), percentile(onNode, 0.5),
              percentile(onNode, 0.99));
  return 0;
}

// Fills the nodes with rooms of five, then lets one thread per Worker play its bots while this
// thread times the span and reads the nodes' CPU. Latencies are gathered per Worker and merged
// after the threads have ended.
int runLoad(const Options& o) {
  const int nodes = static_cast<int>(o.urls.size());
  std::vector<Worker> workers(o.threads);
  std::atomic<bool> measuring{false}, running{true};
  for (int r = 0; r < o.rooms; ++r) {
    for (int k = 0; k < 5; ++k) {
      // Deals the bots out over the threads one by one, so a room's players are usually on
      // different threads and the send time travels inside the call.
      Bot& b = addBot(workers[(r * 5 + k) % o.threads], r, k);
      b.measuring = &measuring;
      // Room 4 on three nodes has its creator on node 1, player 1 on node 2 and player 2 on node
      // 0.
      b.client->connect(o.urls[(r + k) % nodes], "bench", nickname(r, k));
    }
  }
  if (!pump(workers, every(workers, [](Bot& b) { return b.client->isConnected(); }))) return std::cerr << "connect failed\n", 1;
  std::vector<Bot*> creators;
  for (auto& w : workers)
    for (auto& b : w.bots)
      if (b->index == 0) creators.push_back(b.get());
  // All rooms must exist before the first join. A create that was refused and later granted leaves
  // failed cleared, so it does not trip the check after the joins.
  if (!createAll(workers, creators, o)) return 1;
  for (auto& w : workers)
    for (auto& b : w.bots)
      if (b->index != 0) b->client->joinRoom(roomName(o, b->room));
  // Waits for an answer either way, so that one refusal does not hold the run for the full 30 s;
  // the failure check then tells the two apart.
  if (!pump(workers, every(workers, [](Bot& b) { return b.client->inRoom() || b.failed; })) || anyFailed(workers)) {
    for (auto& w : workers)
      for (auto& b : w.bots)
        if (b->failed) return std::cerr << "join refused with code " << b->failure << '\n', 1;
    return std::cerr << "joins unanswered\n", 1;
  }
  for (auto& w : workers)
    for (auto& b : w.bots) b->client->instantiate("Player", 0, 0, 0);
  const std::int64_t settleUntil = microsNow() + 500'000;
  // Half a second of rounds sends the queued object creations and takes in those of the others
  // before the threads take over the clients.
  pump(workers, [&] { return microsNow() > settleUntil; });

  const std::int64_t frameUs = 1000000 / 60, putUs = 3000000;
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    // The worker is passed as a pointer copy, since the loop's reference changes while the thread
    // lives.
    threads.emplace_back([&, wp = &worker] {
      Worker& w = *wp;
      // Staggers the first sends over one frame and the puts over 3 s: with 100 bots, bot 50
      // begins 8333 us after bot 0 and makes its first put 1.5 s in.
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
          // Counted on from the due time, so a late bot catches up, one frame per pass, instead of
          // lowering the rate.
          b->nextSendUs += frameUs;
          const std::int32_t id = 1000 * b->client->localSeat() + 1;
          // The stamp is read at the send itself, not at the top of the pass. Receivers subtract
          // it from the same process clock, whichever node the call came through.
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
        // With nothing due, sleeps until a socket has work or 100 us are over.
        if (!sentAny) w.io.run_one_for(std::chrono::microseconds(100));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // warm-up
  std::vector<double> cpu0;
  // One reading per pid, in the order of --pids; the loop after the run pairs them by index.
  for (int pid : o.pids) cpu0.push_back(cpuSeconds(pid));
  measuring = true;
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(o.seconds * 1000)));
  measuring = false;
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  std::string cpu;
  for (std::size_t i = 0; i < o.pids.size(); ++i) {
    char part[32];
    // CPU seconds over wall seconds, so a node using several threads can pass 1: 15 s in a span of
    // 10 s prints 1.50. The values are joined by commas in the order of --pids.
    std::snprintf(part, sizeof part, "%s%.2f", i ? "," : "", (cpuSeconds(o.pids[i]) - cpu0[i]) / wall);
    cpu += part;
  }
  running = false;
  // After this the bots and their latencies can be read without a lock.
  for (auto& t : threads) t.join();

  std::uint64_t received = 0;
  int dropped = 0;
  std::vector<std::int64_t> lat;
  for (auto& w : workers) {
    for (auto& b : w.bots) {
      received += b->received;
      // Judged by where each bot stands at the end of the run.
      dropped += b->client->inRoom() ? 0 : 1;
    }
    lat.insert(lat.end(), w.latencies.begin(), w.latencies.end());
  }
  const int players = o.rooms * 5;
  std::printf("%d nodes, %d rooms, %d players (4 of each room's 5 sent on from other nodes), %.1f s measured\n", nodes,
              o.rooms, players, wall);
  std::printf("deliveries %.0f/s; node cpu (cores) %s; dropped %d\n", static_cast<double>(received) / wall,
              cpu.empty() ? "-" : cpu.c_str(), dropped);
  std::printf("latency send->receipt: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms (%zu samples)\n", percentile(lat, 0.5),
              percentile(lat, 0.99), percentile(lat, 0.999), lat.size());
  std::printf("RESULT mode=load nodes=%d players=%d p50_ms=%.2f p99_ms=%.2f dropped=%d node_cpu=%s\n", nodes, players,
              percentile(lat, 0.5), percentile(lat, 0.99), dropped, cpu.empty() ? "-" : cpu.c_str());
  // A run that lost players exits with 1, so a script can tell it from a full one.
  return dropped == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "usage: bench_room_nodes --urls U1,U2[,...] --mode joins|load [--joins J] [--rooms R] [--seconds S]\n"
                 "                        [--threads T] [--pids P1,P2,...] [--prefix X] [--stats-command CMD]\n"
                 "(scripts/bench_nodes.sh starts Redis and the nodes and runs both)\n";
    return 2;
  }
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  // Every bot needs a socket in this process, 500 for the default load and 600 for the default
  // joins, so the soft limit is raised to the hard one before the first connect.
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &lim);
  return o.mode == "joins" ? runJoins(o) : runLoad(o);
}
