/*
 * Answers which node holds a room by running scripts in Redis, and keeps this node's own rooms and
 * its node record renewed there. Callers on other threads only queue a Request under the mutex;
 * the directory's thread takes the whole queue each turn, builds one Batch of script calls, sends
 * it and hands each reply to its handler. The map of held rooms, the connection and the backoff
 * belong to that thread and need no lock, while draining, connected and the counters are atomic
 * because others use them. start() launches the thread, and the destructor stops and joins it
 * after a last batch.
 */
#include "redis_directory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "redis_connection.h"
#include "redis_directory_scripts.h"

// The directory's thread talks to Redis with the client library's blocking calls, pipelined: each
// turn takes every question queued since the last one, sends them in one write and reads the
// answers in order. The thread does nothing else, so blocking costs no one; a timeout on every
// read and write bounds each answer, and a failure anywhere is one path (drop the connection,
// answer Unavailable, reconnect with backoff). The library's asynchronous API would need an
// adapter for this loop and brings no timeouts of its own in the version Debian ships.
namespace server {

namespace {

using Clock = std::chrono::steady_clock;
using platform::DirectoryAnswer;
using platform::JoinFailure;

// A question is answered within kAnswerBound of being asked: it is sent only while a whole I/O
// timeout is left before that, and every read or write waits at most kIoTimeout.
constexpr std::chrono::milliseconds kAnswerBound{2000};
constexpr std::chrono::milliseconds kIoTimeout{600};
constexpr std::chrono::milliseconds kConnectTimeout{400};
// Doubled by connectFailed() after each failure up to backoffCapMs, and set back here once a
// connection has its scripts loaded.
constexpr std::int64_t kFirstBackoffMs = 50;
constexpr std::size_t kRoomsPerRenewal = 200;  // rooms renewed by one script call

const std::string kPrefix = "pilorin:";
const std::string kEpochKey = kPrefix + "epoch";
const std::string kLiveNodesKey = kPrefix + "nodes:live";
const std::string kNodeRecordsKey = kPrefix + "nodes:info";

std::string roomKeyOf(const std::string& roomKey) { return kPrefix + "room:" + roomKey; }
std::string failedJoinsKeyOf(const std::string& address) { return kPrefix + "addr:failed:" + address; }
std::string createsKeyOf(const std::string& address) { return kPrefix + "addr:creates:" + address; }
std::string holdsKeyOf(const std::string& address) { return kPrefix + "addr:holds:" + address; }

// A budget's number as the scripts read it (Lua's tonumber), to the last digit.
std::string number(double v) {
  char text[32];
  // 17 significant digits bring a double back exactly: 0.1 is sent as 0.10000000000000001. The
  // longest such text has 24 characters, so the buffer holds it.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Guards the node id, because a newline in it would break the split of a room's value into id and
// url. The cast keeps UTF-8 bytes from 0x80 up from looking negative, and so from counting as
// control characters.
bool hasControlCharacter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

struct RedisDirectory::Impl {
  enum class Kind : std::uint8_t { Claim, Find, Release, FailedJoin, Heartbeat };
  // Built by position in claim(), find(), release() and countFailedJoin(), so the order of the
  // fields matters. enqueue() fills in the deadline. Claims and finds carry a reply; the other
  // kinds leave it null.
  struct Request {
    Kind kind = Kind::Claim;
    std::string roomKey, address;
    Reply reply;
    Clock::time_point deadline;
  };
  // What to do with one command's reply; nullptr: the connection failed before it came.
  using OnReply = std::function<void(const RedisReply*)>;
  // The two vectors run in step: handlers[i] gets the reply to commands[i]. A null handler means
  // that the reply is ignored.
  struct Batch {
    std::vector<RedisConnection::Command> commands;
    std::vector<OnReply> handlers;
  };
  struct Counters {
    std::atomic<std::uint64_t> claims{0}, finds{0}, releases{0}, failedJoins{0};
    std::atomic<std::uint64_t> renewals{0}, heartbeats{0}, nodeLookups{0}, setup{0};
  };

  explicit Impl(RedisDirectorySettings s);
  void enqueue(Request request);
  void run();
  void stop();

  // The directory's thread only, from here on.
  bool ensureConnected();
  void connectFailed(const std::string& why);
  void serve(std::vector<Request>& requests, bool renewDue, bool finalBatch);
  void add(Batch& batch, DirectoryScript script, std::vector<std::string> keys, std::vector<std::string> args,
           OnReply onReply);
  void addClaim(Batch& batch, Request& r);
  void addFind(Batch& batch, Request& r);
  void addRelease(Batch& batch, Request& r);
  void addFailedJoin(Batch& batch, Request& r);
  void addHeartbeat(Batch& batch);
  void addRenewals(Batch& batch);
  void scriptError(const RedisReply& reply);
  void log(const std::string& line) const {
    if (settings.log) settings.log(line);
  }
  std::vector<std::string> budgetArgs(double burst, double perSecond) const { return {number(burst), number(perSecond)}; }

  const RedisDirectorySettings settings;
  const std::string owner;  // the value of each room key this node holds: id, newline, url
  // Derived from the lease, and initialised in this order because each uses the ones before. A
  // lease of 15000 ms gives a renewal every 5000, a backoff of at most 2000 and a grace of 5000 +
  // 2000 + 1000 = 8000; a lease of 300 gives 100, 100 and 300.
  const std::int64_t renewMs, backoffCapMs, graceMs;

  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Request> queue;
  bool stopping = false;
  std::thread thread;

  std::atomic<bool> connected{false}, draining{false};
  Counters counters;
  DirectoryMetrics metrics;

  RedisConnection redis;
  std::array<std::string, kDirectoryScriptCount> shas;
  std::unordered_map<std::string, std::string> held;  // room key → the address that created it
  Clock::time_point nextRenew, nextConnect;
  std::int64_t backoffMs = kFirstBackoffMs;
  bool outageLogged = false, scriptErrorLogged = false;
  std::mt19937 random{std::random_device{}()};
};

RedisDirectory::Impl::Impl(RedisDirectorySettings s)
    : settings(std::move(s)),
      owner(settings.nodeId + '\n' + settings.nodeUrl),
      renewMs(std::max<std::int64_t>(settings.leaseMs / 3, 1)),
      backoffCapMs(std::min<std::int64_t>(2000, renewMs)),
      // A node hears of a restart at its next renewal at the latest, reconnects within a
      // backoff and renews at once; the margin is for its connect and its scripts.
      graceMs(renewMs + backoffCapMs + std::min<std::int64_t>(1000, renewMs)) {
  if (settings.nodeId.empty() || hasControlCharacter(settings.nodeId))
    throw std::invalid_argument("redis directory: the node id must be non-empty, without control characters");
  if (settings.leaseMs < 100) throw std::invalid_argument("redis directory: the lease must be at least 100 ms");
}

// The deadline counts from the moment of asking, so time spent in the queue uses it up. Once
// stopping, the question is refused on the caller's own thread, and after the lock is released, so
// a reply that asks the directory again does not deadlock.
void RedisDirectory::Impl::enqueue(Request request) {
  request.deadline = Clock::now() + kAnswerBound;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!stopping) {
      queue.push_back(std::move(request));
      wake.notify_one();
      return;
    }
  }
  if (request.reply) request.reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
}

// Sets the flag under the mutex so that the waiting thread cannot miss it, then joins, which lets
// run() finish its last batch. The replies to what is left are called without the lock.
void RedisDirectory::Impl::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
  // Never started, or asked while the thread was ending.
  std::vector<Request> left;
  {
    std::lock_guard<std::mutex> lock(mutex);
    left.swap(queue);
  }
  for (Request& r : left) {
    if (r.reply) r.reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
  }
}

// One turn waits for a request, a stop or the next due time, then connects if needed and serves.
// Both times start at now, so the first turn connects at once.
void RedisDirectory::Impl::run() {
  nextRenew = nextConnect = Clock::now();
  while (true) {
    std::vector<Request> requests;
    bool finalBatch = false;
    {
      std::unique_lock<std::mutex> lock(mutex);
      const Clock::time_point until = redis.connected() ? nextRenew : nextConnect;
      wake.wait_until(lock, until, [&] { return stopping || !queue.empty(); });
      // Swapped out so that callers can queue while this thread blocks on Redis. The stop flag is
      // read under the same lock: whatever was queued before the stop is in this batch, and
      // enqueue() accepts nothing after it.
      requests.swap(queue);
      finalBatch = stopping;
    }
    // The last batch uses a connection that is already there but does not open one, so stopping
    // does not wait for an absent Redis.
    if (!finalBatch) ensureConnected();
    serve(requests, !finalBatch && Clock::now() >= nextRenew, finalBatch);
    if (finalBatch) break;
  }
  redis.close();
  connected = false;
}

// Returns at once while the backoff lasts, so requests that come meanwhile are refused by serve()
// without a connect attempt. A connection counts as up only when every script is loaded, since the
// commands name scripts by hash alone.
bool RedisDirectory::Impl::ensureConnected() {
  if (redis.connected()) return true;
  const Clock::time_point now = Clock::now();
  if (now < nextConnect) return false;
  if (!settings.password.empty()) ++counters.setup;
  if (!redis.connect(settings.host, settings.port, settings.password, kConnectTimeout, kIoTimeout)) {
    connectFailed(redis.error());
    return false;
  }
  std::vector<RedisConnection::Command> loads;
  for (std::size_t i = 0; i < kDirectoryScriptCount; ++i) {
    // The index doubles as the DirectoryScript value, so shas[i] is the hash that add() looks up
    // for that script.
    loads.push_back({"SCRIPT", "LOAD", directoryScriptText(static_cast<DirectoryScript>(i))});
  }
  counters.setup += loads.size();
  auto replies = redis.pipeline(loads);
  if (!replies) {
    connectFailed(redis.error());
    return false;
  }
  for (std::size_t i = 0; i < kDirectoryScriptCount; ++i) {
    if ((*replies)[i].type != RedisReply::Type::String) {
      // The connection itself still works here; it is closed so that connected() does not let
      // batches go out without scripts.
      redis.close();
      connectFailed("the scripts were refused: " + (*replies)[i].text);
      return false;
    }
    shas[i] = (*replies)[i].text;
  }
  if (outageLogged) log("room directory: Redis at " + settings.host + ":" + std::to_string(settings.port) + " is back");
  outageLogged = scriptErrorLogged = false;
  backoffMs = kFirstBackoffMs;
  connected = true;
  // run() compares the clock with this right after connecting, so the heartbeat and the renewals
  // lead this very turn's batch.
  nextRenew = now;  // put the rooms back at once: this may be a Redis that lost them
  return true;
}

// Logs the first failure of an outage only; ensureConnected() clears the flag on success. The wait
// uses the current backoff and then doubles it: with a cap of 2000 the waits are 50, 100, 200,
// 400, 800, 1600 and then 2000 ms.
void RedisDirectory::Impl::connectFailed(const std::string& why) {
  metrics.failures.add();
  connected = false;
  if (!outageLogged) {
    log("room directory: cannot reach Redis at " + settings.host + ":" + std::to_string(settings.port) + " (" + why +
        "); new rooms are refused until it is back");
    outageLogged = true;
  }
  nextConnect = Clock::now() + std::chrono::milliseconds(backoffMs);
  backoffMs = std::min(backoffMs * 2, backoffCapMs);
}

// Lays out EVALSHA as Redis expects it: hash, number of keys, keys, arguments. The number tells
// Redis where the keys end, so a call with two keys and three arguments has eight parts.
void RedisDirectory::Impl::add(Batch& batch, DirectoryScript script, std::vector<std::string> keys,
                               std::vector<std::string> args, OnReply onReply) {
  RedisConnection::Command command;
  command.reserve(3 + keys.size() + args.size());
  command.push_back("EVALSHA");
  command.push_back(shas[static_cast<std::size_t>(script)]);
  command.push_back(std::to_string(keys.size()));
  for (auto& k : keys) command.push_back(std::move(k));
  for (auto& a : args) command.push_back(std::move(a));
  batch.commands.push_back(std::move(command));
  batch.handlers.push_back(std::move(onReply));
}

// Logs one refusal per connection. Closing on NOSCRIPT in the middle of a batch does not disturb
// the handlers still to run, as their replies are already read; the next turn reconnects without a
// wait, since nextConnect is in the past.
void RedisDirectory::Impl::scriptError(const RedisReply& reply) {
  if (!scriptErrorLogged) {
    log("room directory: Redis refused a script: " + reply.text.substr(0, 200));
    scriptErrorLogged = true;
  }
  // Scripts flushed from Redis come back with the next connection.
  if (reply.text.rfind("NOSCRIPT", 0) == 0) {
    redis.close();
    connected = false;
  }
}

// While draining, a new room is not claimed here: the answer sends the client to another live
// node, or is Unavailable when none is named. Otherwise the script decides, and its answer 0 makes
// the room this node's own.
void RedisDirectory::Impl::addClaim(Batch& batch, Request& r) {
  Reply reply = std::move(r.reply);
  if (draining) {
    ++counters.nodeLookups;
    add(batch, DirectoryScript::PickNode, {kLiveNodesKey, kNodeRecordsKey},
        {settings.nodeId, std::to_string(random())}, [reply](const RedisReply* answer) {
          if (answer && answer->type == RedisReply::Type::String && !answer->text.empty()) {
            reply(DirectoryAnswer::elsewhere(answer->text));
          } else {
            reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
          }
        });
    return;
  }
  ++counters.claims;
  const auto& b = settings.budgets;
  // The number of keys is fixed, so an empty address still yields its three key names; this flag
  // tells the script whether there is an address to count against.
  const bool limited = !r.address.empty();
  add(batch, DirectoryScript::Claim,
      {roomKeyOf(r.roomKey), kEpochKey, failedJoinsKeyOf(r.address), createsKeyOf(r.address), holdsKeyOf(r.address)},
      {owner, std::to_string(settings.leaseMs), std::to_string(graceMs), limited ? "1" : "0",
       number(b.failedJoinBurstPerAddress), number(b.failedJoinsPerSecondPerAddress), number(b.roomCreateBurstPerAddress),
       number(b.roomCreatesPerSecondPerAddress), std::to_string(b.maxRoomsPerAddress), r.roomKey},
      [this, reply, key = r.roomKey, address = r.address](const RedisReply* answer) {
        // A null answer means that the connection failed on the way. The question is still
        // answered, so the room service is not left waiting.
        if (!answer || answer->type != RedisReply::Type::Integer) {
          if (answer && answer->type == RedisReply::Type::Error) scriptError(*answer);
          return reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
        }
        switch (answer->integer) {
          case 0:
            held[key] = address;  // before the answer: a release may follow it at once
            return reply(DirectoryAnswer::here());
          case 1: return reply(DirectoryAnswer::refused(JoinFailure::NameTaken));
          case 2: return reply(DirectoryAnswer::refused(JoinFailure::TooManyAttempts));
          default: return reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
        }
      });
}

void RedisDirectory::Impl::addFind(Batch& batch, Request& r) {
  ++counters.finds;
  const auto& b = settings.budgets;
  add(batch, DirectoryScript::Find, {roomKeyOf(r.roomKey), kEpochKey, failedJoinsKeyOf(r.address)},
      {std::to_string(graceMs), r.address.empty() ? "0" : "1", number(b.failedJoinBurstPerAddress),
       number(b.failedJoinsPerSecondPerAddress)},
      [this, reply = std::move(r.reply)](const RedisReply* answer) {
        if (!answer || answer->type != RedisReply::Type::Array || answer->elements.empty() ||
            answer->elements[0].type != RedisReply::Type::Integer) {
          if (answer && answer->type == RedisReply::Type::Error) scriptError(*answer);
          return reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
        }
        switch (answer->elements[0].integer) {
          case 0: {
            // A reply without its second element becomes an empty value, which has no newline and
            // ends as Unavailable.
            const std::string value = answer->elements.size() > 1 ? answer->elements[1].text : std::string();
            // Compares id and url together, so a room kept under another id or url counts as
            // elsewhere.
            if (value == owner) return reply(DirectoryAnswer::here());
            // The first newline is the separator, since the constructor refuses an id that
            // contains one. For a value of n1, newline and url the cut is 2, and the url starts at
            // 3.
            const std::size_t cut = value.find('\n');
            if (cut == std::string::npos) return reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
            return reply(DirectoryAnswer::elsewhere(value.substr(cut + 1)));
          }
          case 1: return reply(DirectoryAnswer::refused(JoinFailure::NoSuchRoom));
          case 2: return reply(DirectoryAnswer::refused(JoinFailure::TooManyAttempts));
          default: return reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
        }
      });
}

// The caller gives only the room key, so the creator's address comes from held. It is erased while
// the batch is built, not on the reply, so that later renewals leave the room out. A key not in
// held is still sent, with an empty address.
void RedisDirectory::Impl::addRelease(Batch& batch, Request& r) {
  std::string address;
  if (auto it = held.find(r.roomKey); it != held.end()) {
    address = std::move(it->second);
    held.erase(it);
  }
  ++counters.releases;
  add(batch, DirectoryScript::Release, {roomKeyOf(r.roomKey), holdsKeyOf(address)},
      {owner, r.roomKey, address.empty() ? "0" : "1"}, nullptr);
}

void RedisDirectory::Impl::addFailedJoin(Batch& batch, Request& r) {
  // Without an address there is no budget to charge.
  if (r.address.empty()) return;
  ++counters.failedJoins;
  const auto& b = settings.budgets;
  add(batch, DirectoryScript::FailedJoin, {failedJoinsKeyOf(r.address)},
      budgetArgs(b.failedJoinBurstPerAddress, b.failedJoinsPerSecondPerAddress), nullptr);
}

void RedisDirectory::Impl::addHeartbeat(Batch& batch) {
  // Carries the draining flag as it stands now, which is how the other nodes learn of a drain or a
  // stop.
  ++counters.heartbeats;
  add(batch, DirectoryScript::Heartbeat, {kEpochKey, kLiveNodesKey, kNodeRecordsKey},
      {settings.nodeId, settings.nodeUrl, draining ? "1" : "0", std::to_string(settings.leaseMs)}, nullptr);
}

// Splits the held rooms into calls of at most 200: 450 rooms make three calls, of 200, 200 and 50.
// Works on a copy in a vector, because the map has no positions to slice by. With no rooms it adds
// nothing.
void RedisDirectory::Impl::addRenewals(Batch& batch) {
  std::vector<std::pair<std::string, std::string>> rooms(held.begin(), held.end());
  for (std::size_t start = 0; start < rooms.size(); start += kRoomsPerRenewal) {
    const std::size_t end = std::min(rooms.size(), start + kRoomsPerRenewal);
    std::vector<std::string> keys{kEpochKey};
    // The third argument collects one character per room, in the order of the keys: 101 means that
    // the second of three rooms has no address. The room keys follow it as further arguments.
    std::vector<std::string> args{owner, std::to_string(settings.leaseMs), std::string()};
    std::vector<std::string> names;
    for (std::size_t i = start; i < end; ++i) {
      const auto& [key, address] = rooms[i];
      keys.push_back(roomKeyOf(key));
      keys.push_back(holdsKeyOf(address));
      args[2].push_back(address.empty() ? '0' : '1');
      args.push_back(key);
      names.push_back(key);
    }
    ++counters.renewals;
    // names goes along with the handler because the reply has only one number per room, matched by
    // position.
    add(batch, DirectoryScript::Renew, std::move(keys), std::move(args),
        [this, names = std::move(names)](const RedisReply* answer) {
          if (!answer || answer->type != RedisReply::Type::Array) {
            if (answer && answer->type == RedisReply::Type::Error) scriptError(*answer);
            return;  // tried again at the next renewal
          }
          int restored = 0;
          // Bounded by both lengths, so a shorter reply leaves the remaining rooms held for the
          // next renewal.
          for (std::size_t i = 0; i < names.size() && i < answer->elements.size(); ++i) {
            if (answer->elements[i].integer == 1) ++restored;
            if (answer->elements[i].integer != 2) continue;
            // Another node holds the number now: this node's room goes on, but the number is
            // that node's; it is not renewed (nor freed) from here any more.
            if (held.erase(names[i])) log("room directory: another node holds a room of this node; no longer renewed");
          }
          if (restored > 0) log("room directory: put back " + std::to_string(restored) + " rooms Redis did not have");
        });
  }
}

// Builds and sends one turn's batch. The heartbeat and renewals go first, so after a reconnect the
// rooms are put back before this turn's claims and finds are judged. Offline or in the last batch,
// questions are refused at once.
void RedisDirectory::Impl::serve(std::vector<Request>& requests, bool renewDue, bool finalBatch) {
  const bool online = redis.connected();
  Batch batch;
  if (online && renewDue) {
    addHeartbeat(batch);
    addRenewals(batch);
    nextRenew = Clock::now() + std::chrono::milliseconds(renewMs);
  }
  // A question asked at 0 has its deadline at 2000 ms, so it may still be sent when this turn
  // starts at 1400 but is refused at 1401.
  const Clock::time_point lastSend = Clock::now() + kIoTimeout;
  for (Request& r : requests) {
    const bool question = r.kind == Kind::Claim || r.kind == Kind::Find;
    // Only claims and finds have someone waiting. Releases, failed joins and heartbeats skip this
    // test, so the last batch still frees rooms.
    if (question && (!online || finalBatch || lastSend > r.deadline)) {
      r.reply(DirectoryAnswer::refused(JoinFailure::Unavailable));
      continue;
    }
    switch (r.kind) {
      case Kind::Claim: addClaim(batch, r); break;
      case Kind::Find: addFind(batch, r); break;
      case Kind::Release:
        // Offline, the room's lease frees the number; it is no longer renewed either way.
        if (online) addRelease(batch, r);
        else held.erase(r.roomKey);
        break;
      case Kind::FailedJoin:
        if (online) addFailedJoin(batch, r);
        break;
      case Kind::Heartbeat:
        if (online) addHeartbeat(batch);
        break;
    }
  }
  if (online && finalBatch) {
    // Set before addHeartbeat() reads it, so this last heartbeat reports the node as draining.
    draining = true;  // a stopped node is no place to send new rooms
    addHeartbeat(batch);
  }
  if (batch.commands.empty()) return;
  const Clock::time_point sent = Clock::now();
  auto replies = redis.pipeline(batch.commands);
  metrics.roundTrips.add();
  metrics.roundTripSeconds.observe(std::chrono::duration<double>(Clock::now() - sent).count());
  // The handlers below still run after a failure, with nullptr, so each question in the batch gets
  // its answer.
  if (!replies) {
    connectFailed(redis.error());
    // Overrides the wait that connectFailed() has just set, but not its doubling: if this try
    // fails as well, the backoff applies.
    nextConnect = Clock::now();  // the first try again is at once: Redis may only have restarted
  }
  for (std::size_t i = 0; i < batch.handlers.size(); ++i) {
    if (batch.handlers[i]) batch.handlers[i](replies ? &(*replies)[i] : nullptr);
  }
}

RedisDirectory::RedisDirectory(RedisDirectorySettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

// Waits for the last batch, so replies can still arrive on the directory's thread until this
// returns.
RedisDirectory::~RedisDirectory() { impl_->stop(); }

void RedisDirectory::start() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Checked under the mutex that stop() takes to set stopping, so no thread can start after stop()
  // has looked for one to join. A second start() does nothing.
  if (impl_->thread.joinable() || impl_->stopping) return;
  impl_->thread = std::thread([this] { impl_->run(); });
}

void RedisDirectory::drain() {
  // Set before the heartbeat is queued, so that heartbeat carries it. Claims already waiting in
  // the queue are sent elsewhere too.
  impl_->draining = true;
  Impl::Request r;
  r.kind = Impl::Kind::Heartbeat;  // the other nodes hear of it at once
  impl_->enqueue(std::move(r));
}

bool RedisDirectory::reachable() const { return impl_->connected; }

const DirectoryMetrics& RedisDirectory::metrics() const { return impl_->metrics; }

// Reads the counters one by one, so they need not belong to the same instant. Each rises when its
// command is prepared, and so also counts a batch whose connection then failed.
RedisDirectoryCounters RedisDirectory::commandsSent() const {
  const auto& c = impl_->counters;
  RedisDirectoryCounters out;
  out.claims = c.claims;
  out.finds = c.finds;
  out.releases = c.releases;
  out.failedJoins = c.failedJoins;
  out.renewals = c.renewals;
  out.heartbeats = c.heartbeats;
  out.nodeLookups = c.nodeLookups;
  out.setup = c.setup;
  return out;
}

// The reply comes later on the directory's thread, or on this one, before returning, if the
// directory is already stopping.
void RedisDirectory::claim(const std::string& roomKey, const std::string& address, Reply reply) {
  impl_->enqueue({Impl::Kind::Claim, roomKey, address, std::move(reply), {}});
}

void RedisDirectory::find(const std::string& roomKey, const std::string& address, Reply reply) {
  impl_->enqueue({Impl::Kind::Find, roomKey, address, std::move(reply), {}});
}

// Goes through the same queue as the claims, so a release queued after a claim is handled after
// it.
void RedisDirectory::release(const std::string& roomKey) { impl_->enqueue({Impl::Kind::Release, roomKey, {}, nullptr, {}}); }

void RedisDirectory::countFailedJoin(const std::string& address) {
  impl_->enqueue({Impl::Kind::FailedJoin, {}, address, nullptr, {}});
}

}  // namespace server
