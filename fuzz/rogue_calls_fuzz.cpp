// A room match of three headless phones whose third player is a rogue: every input is a burst of
// calls it sends (names from the call table and others, any objects, arguments and targets);
// every other input is followed by a frame of the match, in which the honest phones press their
// put button when it shows.
// The match carries on from one input to the next, so a run plays many matches: each must end
// (every honest phone shows its game-over panel within a bound), and a new one starts.
// Checked after every input, besides what AddressSanitizer and UndefinedBehaviorSanitizer catch:
// on each honest phone the registry entries of the honest seats keep what their owners put in
// (no call of the rogue's may rename them or change their coins), and an honest seat is out on
// another honest phone only once its own phone has put it out (only a seat's owner may).
// A crash found here may need the inputs before it: run the crash input after the corpus.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "room/room_calls.h"
#include "room_rig.h"

namespace {

using platform::NetArgs;
using platform::RpcTarget;

[[noreturn]] void broken() { std::abort(); }

constexpr int kRogue = 2;
constexpr int kHonest = 2;
// Game seconds a match may take: one that has not ended by then has been stopped.
constexpr double kMatchSecondsLimit = 900;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  bool empty() const { return size == 0; }
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::int32_t int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<std::int32_t>(v);
  }
  std::string text() {
    std::string s;
    const std::size_t n = byte() % 24;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(byte()));
    return s;
  }
};

// Ids a phone of this match knows, and a few it does not.
std::int32_t pickObject(Reader& in) {
  static const std::int32_t kKnown[] = {room::kRoomManagerId, room::kTurnDisplayId, room::kMiddlePileId, room::kTableLookId,
                                        1001, 2001, 3001, 4001, 5001, 0, -1, 3002};
  const std::uint8_t b = in.byte();
  if (b < 240) return kKnown[b % 12];
  return in.int32();
}

// Small numbers the game reads (seat ids, indexes, counts) most of the time.
std::int32_t pickInt(Reader& in) {
  static const std::int32_t kLikely[] = {0, 1, 2, 3, 5, 10, 12, 17, 26, 51, 52, 1001, 2001, 3001, 4001, 5001, -1};
  const std::uint8_t b = in.byte();
  if (b < 200) return kLikely[b % 17];
  return in.int32();
}

// A call of the table most of the time; GameOver only now and then, since it ends the match
// (a player may name another the winner) and every new match takes a deal.
std::string pickName(Reader& in) {
  const std::uint8_t b = in.byte();
  if (b == 229) return std::string(room::call::GameOver);
  if (b < 229) {
    std::size_t i = b % (room::kCalls.size() - 1);
    if (room::kCalls[i].name == room::call::GameOver) i = room::kCalls.size() - 1;
    return std::string(room::kCalls[i].name);
  }
  return in.text();
}

// The arguments the call table names for the call, or others.
NetArgs pickArgs(Reader& in, const std::string& name) {
  NetArgs args;
  const room::CallRule* rule = room::findCall(name);
  const std::uint8_t shape = in.byte();
  if (rule && shape < 192) {
    for (std::size_t i = 0; i < rule->argCount; ++i) {
      if (rule->args[i] == room::Arg::Int) args.emplace_back(pickInt(in));
      else args.emplace_back(in.byte() < 128 ? std::string("KS") : in.text());
    }
    return args;
  }
  const std::size_t n = (shape >= 192 ? shape - 192 : shape) % 9;
  for (std::size_t i = 0; i < n; ++i) {
    if (in.byte() & 1) args.emplace_back(pickInt(in));
    else args.emplace_back(in.text());
  }
  return args;
}

struct Registry {
  std::string name;
  std::int32_t coins;
  std::int32_t viewId;
};

struct Match {
  std::unique_ptr<matchtest::RoomRig> rig;
  std::vector<std::vector<Registry>> registry;  // per honest phone, per honest seat, once filled
  double startedAt = 0;

  void begin() {
    // Thirty frames a game second: a frame every other input keeps the rogue's calls under what
    // the service lets one connection send.
    headless::Setup setup = matchtest::RoomRig::withProfile();
    setup.step = 1.0f / 30;
    rig = std::make_unique<matchtest::RoomRig>(3, setup);
    if (!rig->start() || !rig->dealt()) broken();
    startedAt = seconds();
    registry.assign(kHonest, {});
  }
  double seconds() { return static_cast<double>(rig->phones.nowMs()) / 1000.0; }

  // What the honest phones hold of the honest seats' entries, once every one is filled in.
  std::vector<Registry> entries(int phone) {
    std::vector<Registry> out;
    for (int seat = 0; seat < kHonest; ++seat) {
      const std::int32_t id = room::seatIdOfIndex(seat);
      for (const room::PLAYERSDATA& e : rig->gm(phone).playersData)
        if (e.ViewId == id) out.push_back({e.Name, e.coins, e.ViewId});
    }
    return out;
  }

  void check() {
    for (int i = 0; i < kHonest; ++i) {
      std::vector<Registry> now = entries(i);
      if (registry[i].empty()) {
        if (now.size() == kHonest) registry[i] = now;
        continue;
      }
      if (now.size() != registry[i].size()) broken();  // an honest entry went
      for (std::size_t k = 0; k < now.size(); ++k) {
        if (now[k].name != registry[i][k].name || now[k].coins != registry[i][k].coins) broken();
      }
      for (int h = 0; h < kHonest; ++h) {
        if (h == i) continue;
        const room::GamePlay* there = rig->seat(i, room::seatIdOfIndex(h));
        const room::GamePlay* own = rig->seat(h, room::seatIdOfIndex(h));
        if (there && own && there->isDead && !own->isDead) broken();  // put out by someone not its owner
      }
    }
  }
  bool ended() {
    for (int i = 0; i < kHonest; ++i)
      if (!rig->ended(i)) return false;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Match match;
  static std::uint64_t inputs = 0;
  if (!match.rig) match.begin();
  Reader in{data, size};
  for (int call = 0; call < 8 && !in.empty(); ++call) {
    const std::int32_t object = pickObject(in);
    const std::string name = pickName(in);
    NetArgs args = pickArgs(in, name);
    const std::uint8_t to = in.byte() % 8;
    const RpcTarget target = to == 0 || to > 5 ? RpcTarget::all() : RpcTarget::player(to);
    match.rig->phones.client(kRogue).rpc(object, name, args, target);
  }
  if (++inputs % 2 != 0) return 0;
  for (int i = 0; i < kHonest; ++i)
    if (match.rig->phone(i).shown("Put_Button")) match.rig->phone(i).press("Put_Button");
  match.rig->phones.frame();
  match.check();
  if (match.ended() || !match.rig->phones.client(kRogue).inRoom()) {
    // Over, or the service put the rogue out (what it sends would reach nobody): a new match.
    match.begin();
  } else if (match.seconds() - match.startedAt > kMatchSecondsLimit) {
    broken();  // the rogue's calls kept the match from ending
  }
  return 0;
}
