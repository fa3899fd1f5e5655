// Soak of the room service: R rooms of five native players against a pilorin-server child for
// a long while, players leaving and coming back, dropping off the network and rejoining, at
// random (seeded); one player in fifty reads its socket only now and then. Reports the server's
// memory at the start, each minute and at the end, and what the server still holds once every
// player has gone (its status line: open sockets, room connections, rooms, seated players).
//
//   bench_room_soak [--rooms 200] [--seconds 600] [--threads 6] [--seed 1] [--server PATH]
//
// Bound checked at the end: the server's memory at its highest during the soak stays within 1.5
// times what it was with everyone in at the start (plus 8 MB for the allocator's slack), and
// nothing is left once everyone has gone and the seats' grace has passed. Exit status 1 if not.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/beast_transport.h"
#include "platform/net/client/room_client.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

std::int64_t msNow() {
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct Options {
  int rooms = 200;
  int seconds = 600;
  int threads = 6;
  unsigned seed = 1;
  std::string server =
#ifdef PILORIN_SERVER_BINARY
      PILORIN_SERVER_BINARY;
#else
      "pilorin-server";
#endif
};

// The server child, with its log on a pipe (where the status lines come).
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  int logFd = -1;
  std::string log;

  bool start(const std::string& path) {
    // Every player comes from 127.0.0.1: the per-address budgets would take them for one client.
    std::vector<std::string> args{path, "--port", "0", "--no-address-limits"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    logFd = fds[0];
    readUntil("/\n", 10000);
    const std::size_t at = log.find("Pilorin at ");
    const std::size_t colon = at == std::string::npos ? std::string::npos : log.find(':', at + 16);
    if (colon == std::string::npos) return false;
    port = std::atoi(log.c_str() + colon + 1);
    return port > 0;
  }
  bool readUntil(const std::string& text, int timeoutMs) {
    const std::int64_t end = msNow() + timeoutMs;
    const std::size_t from = log.size();
    while (log.find(text, from) == std::string::npos && msNow() < end) {
      pollfd p{logFd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(logFd, buf, sizeof buf);
      if (n <= 0) break;
      log.append(buf, static_cast<std::size_t>(n));
    }
    return log.find(text, from) != std::string::npos;
  }
  std::string status() {
    const std::size_t from = log.size();
    ::kill(pid, SIGUSR1);
    readUntil("addresses remembered", 5000);
    const std::size_t at = log.find("open sockets", from);
    if (at == std::string::npos) return "(no status)";
    return log.substr(at, log.find('\n', at) - at);
  }
  long rssKb() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
  }
  ~ServerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (logFd >= 0) ::close(logFd);
  }
};

// One player. Plays in its room (a call every 100 ms, a property now and then); at random
// moments it leaves and comes back a few seconds later, or drops off and rejoins its seat.
struct Player : RoomListener {
  enum class State { Connecting, Entering, Playing, Away, Dropped };
  std::unique_ptr<boost::asio::io_context> ownLoop;  // slow readers: a loop run only now and then
  std::unique_ptr<RoomClient> client;
  std::string room, nick, url;
  int index = 0;
  bool slow = false;
  State state = State::Connecting;
  std::int64_t nextCallMs = 0, nextEventMs = 0, resumeMs = 0, enterDeadlineMs = 0, nextSlowPollMs = 0;
  bool triedCreate = false, firstEntry = true;
  std::uint64_t calls = 0, heard = 0, leaves = 0, drops = 0, rejoins = 0, reentries = 0;

  void onRpc(std::int32_t, const std::string&, const NetArgs&, int) override { ++heard; }

  void enter(std::int64_t now) {
    // At first index 0 creates and the others join; after that each joins, and creates when
    // the room has gone meanwhile (and joins again when someone else made it first).
    const bool create = firstEntry ? index == 0 : triedCreate;
    firstEntry = false;
    if (create) client->createRoom(room, RoomOptions{});
    else client->joinRoom(room);
    state = State::Entering;
    enterDeadlineMs = now + 3000;
  }

  void step(std::int64_t now, std::mt19937& rng) {
    switch (state) {
      case State::Connecting:
        if (client->isConnected()) enter(now);
        break;
      case State::Entering:
        if (client->inRoom()) {
          state = State::Playing;
          client->registerSceneObject(1);  // the table everyone's calls go to
          triedCreate = false;
          nextEventMs = now + std::uniform_int_distribution<int>(10000, 90000)(rng);
        } else if (!client->isConnected()) {
          client->connect(url, "soak", nick);
          state = State::Connecting;
        } else if (now > enterDeadlineMs) {
          triedCreate = !triedCreate;  // join failed or create found the name taken: the other one
          enter(now);
        }
        break;
      case State::Playing:
        if (!client->inRoom() || !client->isConnected()) {
          ++reentries;
          if (!client->isConnected()) {
            client->connect(url, "soak", nick);
            state = State::Connecting;
          } else {
            enter(now);
          }
          break;
        }
        if (now >= nextCallMs) {
          nextCallMs = now + 100;
          client->rpc(1, "Message", {std::string("card"), static_cast<std::int32_t>(calls)}, RpcTarget::all());
          if (calls % 50 == 0) client->setLocalProperty("score", static_cast<std::int32_t>(calls));
          ++calls;
        }
        if (now >= nextEventMs) {
          resumeMs = now + std::uniform_int_distribution<int>(2000, 8000)(rng);
          if (rng() % 2 == 0) {
            client->leaveRoom();
            state = State::Away;
            ++leaves;
          } else {
            client->disconnect();
            state = State::Dropped;
            ++drops;
          }
        }
        break;
      case State::Away:
        if (now >= resumeMs) enter(now);
        break;
      case State::Dropped:
        if (now >= resumeMs) {
          ++rejoins;
          // Back within the seat's grace: the same seat, or a fresh start if it is gone.
          if (!client->reconnectAndRejoin()) client->connect(url, "soak", nick);
          state = State::Entering;
          enterDeadlineMs = now + 5000;
        }
        break;
    }
  }
};

struct Worker {
  boost::asio::io_context io{1};
  std::vector<std::unique_ptr<Player>> players;
  std::mt19937 rng;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--rooms") o.rooms = std::stoi(value);
    else if (flag == "--seconds") o.seconds = std::stoi(value);
    else if (flag == "--threads") o.threads = std::stoi(value);
    else if (flag == "--seed") o.seed = static_cast<unsigned>(std::stoul(value));
    else if (flag == "--server") o.server = value;
    else return false;
  }
  return (argc % 2) == 1 && o.rooms > 0 && o.threads > 0 && o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "usage: bench_room_soak [--rooms R] [--seconds S] [--threads T] [--seed N] [--server PATH]\n";
    return 2;
  }
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &lim);

  ServerProcess server;
  if (!server.start(o.server)) {
    std::cerr << "bench_room_soak: cannot start " << o.server << '\n' << server.log;
    return 1;
  }
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port) + "/rooms";
  const long rssIdle = server.rssKb();

  std::vector<Worker> workers(static_cast<std::size_t>(o.threads));
  for (std::size_t t = 0; t < workers.size(); ++t) workers[t].rng.seed(o.seed * 1000 + static_cast<unsigned>(t));
  int slowCount = 0;
  for (int r = 0; r < o.rooms; ++r) {
    for (int k = 0; k < 5; ++k) {
      const int n = r * 5 + k;
      Worker& w = workers[static_cast<std::size_t>(n % o.threads)];
      auto p = std::make_unique<Player>();
      p->slow = n % 50 == 49;
      slowCount += p->slow;
      if (p->slow) {
        p->ownLoop = std::make_unique<boost::asio::io_context>(1);
        p->client = std::make_unique<RoomClient>(std::make_unique<BeastTransport>(*p->ownLoop));
      } else {
        p->client = std::make_unique<RoomClient>(std::make_unique<BeastTransport>(w.io));
      }
      p->client->addListener(p.get());
      p->room = std::to_string(10000 + r);
      p->nick = "P" + std::to_string(n);
      p->url = url;
      p->index = k;
      w.players.push_back(std::move(p));
    }
  }

  std::atomic<bool> running{true};
  std::atomic<int> phase{0};  // 0 soak, 1 everyone leaves
  std::vector<std::thread> threads;
  for (auto& w : workers) {
    threads.emplace_back([&, wp = &w] {
      Worker& w = *wp;
      for (auto& p : w.players) {
        p->client->connect(url, "soak", p->nick);
        // Room creators first, so that most joins find their room.
        if (p->index != 0) p->resumeMs = 0;
      }
      bool left = false;
      while (running.load()) {
        if (w.io.stopped()) w.io.restart();
        w.io.poll();
        const std::int64_t now = msNow();
        for (auto& p : w.players) {
          if (p->ownLoop) {
            // A slow reader: its socket is read only every two seconds.
            if (now < p->nextSlowPollMs) continue;
            p->nextSlowPollMs = now + 2000;
            if (p->ownLoop->stopped()) p->ownLoop->restart();
            p->ownLoop->poll();
          }
          p->client->poll();
          if (phase.load() == 0) p->step(now, w.rng);
          p->client->flush();
        }
        if (phase.load() == 1 && !left) {
          left = true;
          for (auto& p : w.players) p->client->disconnect();
          for (int i = 0; i < 20; ++i) {
            w.io.poll();
            for (auto& p : w.players) {
              if (p->ownLoop) p->ownLoop->poll();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
        w.io.run_one_for(std::chrono::milliseconds(2));
      }
    });
  }

  auto inRoom = [&] {
    int n = 0;
    for (auto& w : workers)
      for (auto& p : w.players) n += p->state == Player::State::Playing;
    return n;  // read across threads without a lock: a rough figure for the log
  };
  // Settle: everyone in (or nearly), then the start figures.
  for (int i = 0; i < 300 && inRoom() < o.rooms * 5 - 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long rssStart = server.rssKb();
  std::printf("soak: %d rooms x 5 players (%d slow readers), %d s, seed %u\n", o.rooms, slowCount, o.seconds, o.seed);
  std::printf("server rss idle %ld KB, everyone in %ld KB; %s\n", rssIdle, rssStart, server.status().c_str());
  std::fflush(stdout);
  long rssMax = rssStart;
  const std::int64_t t0 = msNow();
  for (int minute = 1; msNow() - t0 < o.seconds * 1000LL; ++minute) {
    const std::int64_t until = std::min<std::int64_t>(t0 + minute * 60000LL, t0 + o.seconds * 1000LL);
    while (msNow() < until) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long rss = server.rssKb();
    rssMax = std::max(rssMax, rss);
    std::printf("t=%3lld s rss %ld KB, players playing %d; %s\n", static_cast<long long>((msNow() - t0) / 1000), rss,
                inRoom(), server.status().c_str());
    std::fflush(stdout);
  }
  const long rssEnd = server.rssKb();
  phase = 1;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  running = false;
  for (auto& t : threads) t.join();

  std::uint64_t calls = 0, heard = 0, leaves = 0, drops = 0, rejoins = 0, reentries = 0;
  for (auto& w : workers) {
    for (auto& p : w.players) {
      calls += p->calls;
      heard += p->heard;
      leaves += p->leaves;
      drops += p->drops;
      rejoins += p->rejoins;
      reentries += p->reentries;
    }
  }
  workers.clear();  // every socket closed
  // The seats of players who dropped wait out the grace time (20 s) before they go.
  std::this_thread::sleep_for(std::chrono::seconds(25));
  const std::string after = server.status();
  const long rssAfter = server.rssKb();
  std::printf("calls sent %llu, heard %llu; leaves %llu, drops %llu (rejoins %llu), re-entries after a refusal %llu\n",
              static_cast<unsigned long long>(calls), static_cast<unsigned long long>(heard),
              static_cast<unsigned long long>(leaves), static_cast<unsigned long long>(drops),
              static_cast<unsigned long long>(rejoins), static_cast<unsigned long long>(reentries));
  std::printf("server rss: start %ld KB, highest %ld KB, end %ld KB, after everyone left %ld KB\n", rssStart, rssMax,
              rssEnd, rssAfter);
  std::printf("after everyone left: %s\n", after.c_str());
  const long bound = rssStart * 3 / 2 + 8 * 1024;
  const bool nothingLeft = after.find("room connections 0, rooms 0, players seated 0") != std::string::npos;
  std::printf("bound %ld KB: %s; nothing left behind: %s\n", bound, rssMax <= bound ? "held" : "EXCEEDED",
              nothingLeft ? "yes" : "NO");
  return rssMax <= bound && nothingLeft ? 0 : 1;
}
