// The room service driven by a script of commands for a few fake connections (see RoomScript).
// The fake transport does what the server's sockets do: a peer that stops reading is dropped
// once its backlog passes a limit, and the service hears of it from inside the send. Checked on
// every run: nothing is sent to a connection after it closed, every message the service sends
// is one a phone reads, and once everyone has gone and the time has passed, no connection,
// room, seat or address budget is left behind. AddressSanitizer catches the rest.
// With a room directory (a bit of the first byte), a model of it answers the service's
// questions when time passes, at random: the service never claims a number it holds or is
// claiming, gives back only numbers it holds, and in the end has given back every one.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/room_core/room_service.h"
#include "platform/net/wire/wire_codec.h"
#include "room_script.h"

namespace {

using namespace platform;

[[noreturn]] void broken() { std::abort(); }

struct FakePeers : ServiceOutput {
  struct Peer {
    bool stalled = false;
    bool lost = false;             // the transport dropped it or the peer went
    bool closedByService = false;  // the service asked for the close
    std::size_t backlog = 0;
    int seat = 0, objectsMade = 0;  // as the service told it
    wire::CallNames calls;          // the call names the service numbered to it
  };
  RoomService* service = nullptr;
  std::int64_t now = 1000;
  // The server drops at 1 MiB with full-size seats; a quarter-size seat and a smaller limit
  // make the same sequences, quicker.
  std::size_t backlogLimit = 16 * 1024;
  std::unordered_map<ConnectionId, Peer> peers;

  void sendMessage(ConnectionId id, const std::vector<std::uint8_t>& message) override {
    auto it = peers.find(id);
    if (it == peers.end()) broken();  // never opened
    Peer& p = it->second;
    if (p.lost || p.closedByService) broken();  // sent to after it closed
    if (message.size() > wire::kMaxServerMessageBytes) broken();
    std::vector<wire::ServerRecord> records;
    if (wire::WireCodec::decode(message.data(), message.size(), records, &p.calls) != wire::DecodeError::None) broken();
    if (records.empty() || records.size() > wire::kMaxRecordsPerMessage) broken();
    for (const auto& r : records) {
      if (const auto* entered = std::get_if<wire::RoomEntered>(&r)) {
        p.seat = entered->yourSeat;
        p.objectsMade = entered->nextObjectIndex;
      } else if (std::holds_alternative<wire::LeftRoom>(r)) {
        p.seat = 0;
      }
    }
    if (!p.stalled) return;
    p.backlog += message.size();
    if (p.backlog > backlogLimit) {
      p.lost = true;
      service->closed(id, now);  // from inside the send, as the socket does
    }
  }
  void closeConnection(ConnectionId id, CloseCode, const std::string&) override {
    auto it = peers.find(id);
    if (it == peers.end() || it->second.closedByService) broken();  // closed twice
    // The last send before the close may itself have dropped the peer: the transport knows.
    it->second.closedByService = true;
  }
};

// The shared directory as this node sees it: which numbers it holds.
struct ModelDirectory : RoomDirectory {
  struct Question {
    bool claim = false;
    std::string key;
    Reply reply;
  };
  std::vector<Question> open;
  // A number is the service's from the moment it hears the answer, not when the answer leaves:
  // until then it is still being claimed (and a join of it may ask about it).
  std::set<std::string> held, claiming;
  std::string granted;  // the number the last answer grants, if any

  void claim(const std::string& key, const std::string&, Reply reply) override {
    if (held.count(key) || claiming.count(key)) broken();  // two claims of one number
    claiming.insert(key);
    open.push_back({true, key, std::move(reply)});
  }
  void find(const std::string& key, const std::string&, Reply reply) override {
    if (held.count(key)) broken();  // a room it holds is never asked about
    open.push_back({false, key, std::move(reply)});
  }
  void release(const std::string& key) override {
    if (!held.erase(key)) broken();  // gives back a number it does not hold
  }
  void countFailedJoin(const std::string&) override {}

  // Answers question `i` the way `choice` picks.
  void answer(std::size_t i, unsigned choice) {
    Question q = std::move(open[i]);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
    DirectoryAnswer a;
    switch (choice % 6) {
      case 0: a = DirectoryAnswer::here(); break;
      case 1: a = DirectoryAnswer::elsewhere("ws://192.0.2.9:8080/rooms"); break;
      case 2: a = DirectoryAnswer::elsewhere("not a room address"); break;
      case 3: a = DirectoryAnswer::refused(q.claim ? JoinFailure::NameTaken : JoinFailure::NoSuchRoom); break;
      case 4: a = DirectoryAnswer::refused(JoinFailure::TooManyAttempts); break;
      default: a = DirectoryAnswer::refused(JoinFailure::Unavailable); break;
    }
    granted.clear();
    if (q.claim) {
      if (a.kind == DirectoryAnswer::Kind::Here) granted = q.key;
      else claiming.erase(q.key);
    }
    q.reply(std::move(a));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the service's settings: with or without the snapshot budget (so the
  // sequences it guards against stay reachable), with or without a grace period for lost seats.
  RoomServiceConfig config;
  if (data[0] & 1) config.snapshotBudgetBytes = std::numeric_limits<std::size_t>::max();
  if (data[0] & 2) config.graceMs = 0;
  const bool withDirectory = (data[0] & 4) != 0;
  ++data;
  --size;

  FakePeers out;
  RoomService service(config, out, [](std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  });
  out.service = &service;
  ModelDirectory directory;
  struct Posted {
    std::uint64_t question;
    DirectoryAnswer answer;
    std::string granted;
  };
  std::vector<Posted> posted;
  if (withDirectory) {
    service.setDirectory(&directory, [&posted](std::uint64_t q, DirectoryAnswer a) { posted.push_back({q, std::move(a), {}}); });
  }
  const auto answer = [&](std::size_t i, unsigned choice) {
    directory.answer(i, choice);
    if (!posted.empty()) posted.back().granted = directory.granted;
  };
  // The answers come back to the service outside its calls, as a worker's mailbox brings them.
  auto deliver = [&] {
    std::vector<Posted> batch;
    batch.swap(posted);
    for (auto& p : batch) {
      if (!p.granted.empty()) {
        directory.claiming.erase(p.granted);
        directory.held.insert(p.granted);
      }
      service.answered(p.question, std::move(p.answer), out.now);
    }
  };
  static const std::string kAddresses[] = {"", "192.0.2.1", "192.0.2.1", "198.51.100.7"};
  ConnectionId slots[fuzz::RoomScript::kMaxPeers] = {};
  int opened = 0;

  auto live = [&](ConnectionId id) {
    auto it = out.peers.find(id);
    return id != 0 && it != out.peers.end() && !it->second.lost && !it->second.closedByService;
  };
  fuzz::RoomCommand command;
  while (fuzz::RoomScript::next(data, size, command)) {
    const ConnectionId id = slots[command.peer];
    switch (command.kind) {
      case fuzz::RoomCommand::Kind::Open: {
        if (opened >= 64) break;
        ++opened;
        const ConnectionId fresh = service.open(out.now, kAddresses[command.address % 4]);
        if (fresh == 0) break;  // that address holds its share
        if (out.peers.count(fresh)) broken();  // an id given twice
        out.peers[fresh] = {};
        slots[command.peer] = fresh;
        break;
      }
      case fuzz::RoomCommand::Kind::Send:
        if (live(id)) service.receive(id, command.message.data(), command.message.size(), out.now);
        break;
      case fuzz::RoomCommand::Kind::Stall:
        if (live(id)) out.peers[id].stalled = true;
        break;
      case fuzz::RoomCommand::Kind::Close:
        if (live(id)) {
          out.peers[id].lost = true;
          service.closed(id, out.now);
        }
        break;
      case fuzz::RoomCommand::Kind::Advance:
        out.now += command.ms;
        // Some of the open questions are answered meanwhile, in any order.
        for (std::size_t i = directory.open.size(); i-- > 0;) {
          const unsigned pick = command.ms / 10 + static_cast<unsigned>(i) * 7;
          if (pick % 3 != 0) answer(i, pick / 3);
        }
        deliver();
        service.tick(out.now);
        service.flush();
        break;
      case fuzz::RoomCommand::Kind::Flush:
        service.flush();
        break;
      case fuzz::RoomCommand::Kind::Fill:
        if (live(id) && out.peers[id].seat != 0) {
          for (const auto& m : fuzz::RoomScript::fillMessages(out.peers[id].seat, out.peers[id].objectsMade)) {
            if (!live(id)) break;
            service.receive(id, m.data(), m.size(), out.now);
          }
          if (live(id)) out.peers[id].objectsMade = platform::wire::kMaxObjectsPerPlayer;
        }
        break;
      case fuzz::RoomCommand::Kind::FlushDue:
        service.flushDue(out.now, 2);
        break;
      case fuzz::RoomCommand::Kind::Count:
        break;
    }
  }

  // Everyone goes; once the seats' grace and every budget's refill have passed, nothing is left.
  for (auto& [peer, state] : out.peers) {
    if (!state.lost && !state.closedByService) {
      state.lost = true;
      service.closed(peer, out.now);
    }
  }
  service.flush();
  // The answers still out come now, to connections that are gone: the numbers come back.
  while (!directory.open.empty()) answer(0, 0);
  deliver();
  if (service.questionCount() != 0) broken();
  out.now += config.graceMs + 1000;
  service.tick(out.now);
  out.now += 10 * 60 * 1000;
  service.tick(out.now);
  if (service.connectionCount() != 0 || service.roomCount() != 0 || service.memberCount() != 0) broken();
  if (service.addressCount() != 0) broken();
  if (!directory.held.empty()) broken();  // a number kept for a room that is gone
  return 0;
}
