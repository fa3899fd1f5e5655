// Where a friends room's bytes go: whole matches of headless phones at the real room table,
// through the in-process service, every message of every link taken apart by record kind (and
// by call name for remote calls) and by direction. Per phone and per hour of play: the records,
// their bytes, the message headers and the WebSocket frame headers (a phone's frames carry a
// four-byte mask, the service's none), as a phone's radio would carry them. Then the same for
// twenty seconds of the end panel. Every player presses PUT a seeded 0.5 to 0.9 s after it shows.
//   bench_room_wire [--phones 3,5] [--seed 1] [--max-seconds 900]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "headless/put_pressers.h"
#include "headless/room_phones.h"
#include "platform/net/loopback/loopback_transport.h"
#include "platform/net/wire/wire_codec.h"

namespace {

using namespace platform;
using namespace platform::wire;

const char* const kClientKinds[] = {"Hello", "CreateRoom", "JoinRoom", "RejoinRoom", "LeaveRoom", "SetNickname",
                                    "SetProperty", "SetMaster", "SetRoomFlags", "Instantiate", "Rpc", "LoadLevel",
                                    "Ping", "Received"};
const char* const kServerKinds[] = {"Welcome", "RoomEntered", "PlayerPresent", "ObjectPresent", "RoomReady",
                                    "JoinFailed", "PlayerEntered", "PlayerLeft", "PlayerActivity", "MasterChanged",
                                    "PropertyChanged", "NicknameChanged", "ObjectCreated", "RpcCall", "SceneChanged",
                                    "RoomFlags", "Pong", "LeftRoom", "RoomElsewhere", "ReceivedFromYou"};
static_assert(std::size(kClientKinds) == std::variant_size_v<ClientRecord>);
static_assert(std::size(kServerKinds) == std::variant_size_v<ServerRecord>);

// What a WebSocket frame of `payload` bytes takes on the wire.
std::size_t frameHeaderBytes(std::size_t payload, bool fromPhone) {
  return 2 + (payload < 126 ? 0 : payload < 65536 ? 2 : 8) + (fromPhone ? 4 : 0);
}

struct Item {
  long records = 0;
  long bytes = 0;
};

struct Direction {
  long messages = 0;
  long frameHeaders = 0;
  long messageHeaders = 0;
  long undecoded = 0;  // bytes the records' own sizes do not account for (should stay 0)
  std::map<std::string, Item> items;
  long total() const {
    long t = frameHeaders + messageHeaders + undecoded;
    for (const auto& [name, item] : items) t += item.bytes;
    return t;
  }
};

struct Tally {
  Direction up, down;
  void clear() { *this = Tally{}; }
};

std::string itemName(const ClientRecord& r, const char* const* kinds) {
  if (const auto* rpc = std::get_if<Rpc>(&r)) return "Rpc " + rpc->method;
  return kinds[r.index()];
}
std::string itemName(const ServerRecord& r, const char* const* kinds) {
  if (const auto* call = std::get_if<RpcCall>(&r)) return "RpcCall " + call->method;
  return kinds[r.index()];
}

// One direction of one link as the bench follows it: the reader's call names, and a writer's
// that numbers them as the sender did, so that each record's bytes are what encoding it again takes.
struct Follower {
  CallNames read, write;
};

// Takes one message apart.
template <class Record>
void count(Direction& d, Follower& f, const std::uint8_t* data, std::size_t size, bool fromPhone,
           const char* const* kinds) {
  ++d.messages;
  d.frameHeaders += static_cast<long>(frameHeaderBytes(size, fromPhone));
  d.messageHeaders += static_cast<long>(WireCodec::kHeaderBytes);
  std::vector<Record> records;
  if (WireCodec::decode(data, size, records, &f.read) != DecodeError::None) {
    d.undecoded += static_cast<long>(size - WireCodec::kHeaderBytes);
    return;
  }
  long accounted = 0;
  std::vector<std::uint8_t> bytes;
  for (const Record& r : records) {
    bytes.clear();
    WireCodec::encode(r, bytes, &f.write);
    Item& item = d.items[itemName(r, kinds)];
    ++item.records;
    item.bytes += static_cast<long>(bytes.size());
    accounted += static_cast<long>(bytes.size());
  }
  d.undecoded += static_cast<long>(size - WireCodec::kHeaderBytes) - accounted;
}

void print(const char* title, const Direction& d, int phones, double seconds) {
  const double perHour = 3600.0 / seconds / phones;
  const double total = static_cast<double>(d.total());
  std::printf("  %s: %.2f msg/s, %.3f MB/h per phone\n", title, d.messages / seconds / phones, total * perHour / 1e6);
  std::vector<std::pair<std::string, Item>> rows(d.items.begin(), d.items.end());
  rows.emplace_back("(WebSocket frame headers)", Item{d.messages, d.frameHeaders});
  rows.emplace_back("(message headers)", Item{d.messages, d.messageHeaders});
  if (d.undecoded) rows.emplace_back("(not accounted for)", Item{0, d.undecoded});
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
  for (const auto& [name, item] : rows) {
    std::printf("    %-34s %8.0f /h %8.1f KB/h %5.1f %%  (%.1f B each)\n", name.c_str(), item.records * perHour,
                item.bytes * perHour / 1e3, 100.0 * item.bytes / total,
                item.records ? static_cast<double>(item.bytes) / item.records : 0.0);
  }
}

void report(const std::string& title, const Tally& t, int phones, double seconds) {
  const double mb = static_cast<double>(t.up.total() + t.down.total()) * 3600.0 / seconds / phones / 1e6;
  std::printf("%s (%.0f s of play): %.3f MB/h per phone\n", title.c_str(), seconds, mb);
  print("up", t.up, phones, seconds);
  print("down", t.down, phones, seconds);
}

const char* kNames[5] = {"Ann", "Bob", "Cem", "Dan", "Eve"};

bool playOne(int n, std::uint32_t seed, double maxSeconds) {
  headless::Setup setup;
  setup.seed = seed;
  setup.recordAudio = false;
  setup.keepLogs = false;
  headless::RoomPhones phones(n, setup, {kNames, kNames + n});
  Tally tally;
  std::vector<Follower> ups(static_cast<std::size_t>(n)), downs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Follower& up = ups[static_cast<std::size_t>(i)];
    Follower& down = downs[static_cast<std::size_t>(i)];
    phones.link(i).setTap([&tally, &up, &down](bool toService, const std::uint8_t* data, std::size_t size) {
      if (toService) count<ClientRecord>(tally.up, up, data, size, true, kClientKinds);
      else count<ServerRecord>(tally.down, down, data, size, false, kServerKinds);
    });
  }
  if (!phones.gather()) {
    std::fprintf(stderr, "%d phones: the room did not gather\n", n);
    return false;
  }
  tally.clear();
  phones.startMatch();
  headless::PutPressers players(n, seed ^ 0x5eedu, 0.5f, 0.9f);
  const std::int64_t t0 = phones.nowMs();
  const bool ended = phones.runUntil([&] {
    players.press(phones);
    return phones.allShown("GameOverPanel");
  }, maxSeconds);
  const double matchSeconds = static_cast<double>(phones.nowMs() - t0) / 1000.0;
  report(std::to_string(n) + " phones, match" + (ended ? "" : " (cut short)"), tally, n, matchSeconds);
  tally.clear();
  const std::int64_t e0 = phones.nowMs();
  phones.run(20);
  report(std::to_string(n) + " phones, end panel", tally, n, static_cast<double>(phones.nowMs() - e0) / 1000.0);
  for (int i = 0; i < n; ++i) phones.link(i).setTap({});
  return ended;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{3, 5};
  std::uint32_t seed = 1;
  double maxSeconds = 900;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string flag = argv[k], value = argv[k + 1];
    if (flag == "--phones") {
      sizes.clear();
      for (char c : value)
        if (c >= '2' && c <= '5') sizes.push_back(c - '0');
    } else if (flag == "--seed") {
      seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (flag == "--max-seconds") {
      maxSeconds = std::max(10.0, std::strtod(value.c_str(), nullptr));
    } else {
      std::fprintf(stderr, "usage: bench_room_wire [--phones 3,5] [--seed 1] [--max-seconds 900]\n");
      return 2;
    }
  }
  bool all = true;
  for (int n : sizes) all = playOne(n, seed + static_cast<std::uint32_t>(n) * 100u, maxSeconds) && all;
  return all ? 0 : 1;
}
