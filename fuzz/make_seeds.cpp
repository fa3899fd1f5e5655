// Writes the fuzzers' first corpora: the messages, scripts and requests the tests use, so that
// every run starts from inputs that reach deep (a full room, a join-and-leave storm from a peer
// that stops reading, unsound HTTP framing) instead of from nothing.
//
//   make_seeds OUTDIR   -> OUTDIR/wire_decoder, room_service, http_request, http_response, ws_frame,
//                          rogue_calls
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/wire/wire_codec.h"
#include "room_script.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;
using fuzz::RoomCommand;
using Kind = fuzz::RoomCommand::Kind;

template <class Record>
Bytes message(const std::vector<Record>& records, CallNames* names = nullptr) {
  Bytes m;
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m, names);
  return m;
}

// Messages one after the other, as one link carries them, the call names numbered on the way.
template <class Record>
Bytes link(const std::vector<std::vector<Record>>& messages) {
  CallNames names;
  Bytes out;
  for (const auto& records : messages) {
    const Bytes m = message(records, &names);
    out.insert(out.end(), m.begin(), m.end());
  }
  return out;
}

// Binary mode keeps newline bytes as they are on platforms that would translate them. The
// temporary stream is flushed and closed at the end of the statement, and a file of the same name
// is replaced. The directory has to exist already.
void save(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
}
void save(const fs::path& dir, const std::string& name, const std::string& text) {
  save(dir, name, Bytes(text.begin(), text.end()));
}

// The keys k0, k1 and so on are all different, so together the records reach the property limit
// instead of overwriting one entry, and each value has the longest allowed length.
std::vector<ClientRecord> fullProperties() {
  std::vector<ClientRecord> r;
  for (std::size_t i = 0; i < kMaxPropertiesPerPlayer; ++i) {
    r.push_back(SetProperty{"k" + std::to_string(i), std::string(kMaxPropertyStringBytes, 'v')});
  }
  return r;
}
// Object ids are the seat's multiple of kFirstPlayerObjectId plus an index that starts at 1 and
// includes the maximum, so the list exactly uses up the seat's allowance.
std::vector<ClientRecord> fullObjects(int seat) {
  std::vector<ClientRecord> r;
  for (int i = 1; i <= kMaxObjectsPerPlayer; ++i) {
    r.push_back(Instantiate{kFirstPlayerObjectId * seat + i, std::string(kMaxTemplateNameBytes, 't'), 1, 2, 3});
  }
  return r;
}
// One hello, then join and leave pairs for the same room. With 65 pairs that is 131 records, or
// 132 with the second hello, and both callers pack them into a single message.
std::vector<ClientRecord> storm(const std::string& room, int times, bool secondHello) {
  std::vector<ClientRecord> r{Hello{"1.0", "Rogue"}};
  for (int i = 0; i < times; ++i) {
    r.push_back(JoinRoom{room});
    r.push_back(LeaveRoom{});
  }
  if (secondHello) r.push_back(Hello{"1.0", "Rogue"});
  return r;
}
// The token the fuzz target's fixed random source gives: byte i is i * 37 + 11.
RejoinToken fuzzToken() {
  // The cast wraps at 256: byte 7 is 7 * 37 + 11 = 270, stored as 14. The target's random source
  // truncates the same way and restarts at i = 0 on each call, so a RejoinRoom seed can carry a
  // matching token without having seen the server's answer. Change both together.
  RejoinToken t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return t;
}

void wireSeeds(const fs::path& dir) {
  const std::vector<ClientRecord> everyClientRecord = {
      Hello{"1.0", "Ann"}, CreateRoom{"12345", 5, true, true}, JoinRoom{"12345"}, RejoinRoom{"12345", fuzzToken()},
      LeaveRoom{}, SetNickname{"Bob"}, SetProperty{"score", std::int32_t{7}}, SetProperty{"name", std::string("x")},
      SetMaster{2}, SetRoomFlags{false, true}, Instantiate{1001, "Player", 1, 2, 3},
      Rpc{1001, 0, "CardCounter", {std::int32_t{3}, std::string("a")}}, LoadLevel{"OnlineBaby"}, Ping{},
      RejoinRoom{"12345", fuzzToken(), 40}, LoadLevel{""}, Received{12}};
  int n = 0;
  for (const auto& r : everyClientRecord) save(dir, "client_" + std::to_string(n++), message(std::vector<ClientRecord>{r}));
  save(dir, "client_all", message(everyClientRecord));
  save(dir, "client_properties", message(fullProperties()));
  save(dir, "client_objects", message(fullObjects(1)));
  save(dir, "client_storm", message(storm("4242", 65, true)));

  const std::vector<ServerRecord> everyServerRecord = {
      Welcome{}, RoomEntered{true, false, "12345", 5, true, true, 1, 1, fuzzToken(), 0, "OnlineBaby"},
      PlayerPresent{1, "Ann", true, {{"k", std::string("v")}, {"n", std::int32_t{1}}}},
      ObjectPresent{1001, 1, "Player", 1, 2, 3}, RoomReady{}, JoinFailed{JoinOp::Join, 2}, PlayerEntered{2, "Bob"},
      PlayerLeft{2, 1}, PlayerActivity{2, false}, MasterChanged{2}, PropertyChanged{1, "k", std::int32_t{-5}},
      NicknameChanged{1, "Cem"}, ObjectCreated{2001, 2, "Player", 0, 0, 0},
      RpcCall{1, 1001, "Message", {std::string("hi")}}, SceneChanged{"OnlineBaby"}, RoomFlags{true, false}, Pong{},
      LeftRoom{}, RoomElsewhere{JoinOp::Join, "12345", "ws://127.0.0.1:8081/rooms"},
      RoomEntered{false, true, "12345", 5, false, false, 2, 1, fuzzToken(), 1, "", true, 17}, SceneChanged{""},
      ReceivedFromYou{3}};
  n = 0;
  for (const auto& r : everyServerRecord) save(dir, "server_" + std::to_string(n++), message(std::vector<ServerRecord>{r}));
  save(dir, "server_all", message(everyServerRecord));

  // Links whose call names go by number after their first use, one past the table's bound.
  std::vector<std::vector<ClientRecord>> up = {{Hello{"1.0", "Ann", true}, JoinRoom{"12345"}},
                                               {Rpc{1001, 0, "CardCounter", {std::int32_t{26}}}, Rpc{7, 0, "UpdateCardOnTable", {}}},
                                               {Rpc{1001, 0, "CardCounter", {std::int32_t{25}}}, Ping{}, Received{300}},
                                               {Rpc{7, 0, "UpdateCardOnTable", {}}, Rpc{1001, 2, "GoMiddle", {std::string("Heart"), std::int32_t{1001}, std::int32_t{12}}}}};
  std::vector<ClientRecord> many;
  for (std::size_t i = 0; i <= kMaxCallNames; ++i) many.push_back(Rpc{1001, 0, "Call" + std::to_string(i), {}});
  up.push_back(many);
  up.push_back({Rpc{1001, 0, "Call0", {}}, Rpc{1001, 0, "Call" + std::to_string(kMaxCallNames), {}}});
  save(dir, "client_link", link(up));
  const std::vector<std::vector<ServerRecord>> down = {
      {Welcome{}},
      {RpcCall{2, 2001, "CardCounter", {std::int32_t{17}}}, RpcCall{3, 7, "UpdateCardOnTable", {}}},
      {RpcCall{3, 7, "UpdateCardOnTable", {}}, Pong{}, ReceivedFromYou{120}},
      {RpcCall{2, 2001, "CardCounter", {std::int32_t{16}}}, RpcCall{2, 2001, "WhoseTurnisNot", {std::int32_t{3001}}}}};
  save(dir, "server_link", link(down));
}

struct Script {
  Bytes bytes;
  explicit Script(std::uint8_t settings) { bytes.push_back(settings); }
  Script& open(std::uint8_t peer, std::uint8_t address) { return add({Kind::Open, peer, address, 0, {}}); }
  Script& send(std::uint8_t peer, const std::vector<ClientRecord>& records) {
    return add({Kind::Send, peer, 0, 0, message(records)});
  }
  Script& sendBytes(std::uint8_t peer, const Bytes& message) { return add({Kind::Send, peer, 0, 0, message}); }
  Script& stall(std::uint8_t peer) { return add({Kind::Stall, peer, 0, 0, {}}); }
  Script& close(std::uint8_t peer) { return add({Kind::Close, peer, 0, 0, {}}); }
  Script& advance(std::uint32_t ms) { return add({Kind::Advance, 0, 0, ms, {}}); }
  Script& flush() { return add({Kind::Flush, 0, 0, 0, {}}); }
  Script& flushDue() { return add({Kind::FlushDue, 0, 0, 0, {}}); }
  Script& fill(std::uint8_t peer) { return add({Kind::Fill, peer, 0, 0, {}}); }
  Script& add(const RoomCommand& c) {
    fuzz::RoomScript::write(c, bytes);
    return *this;
  }
};

void roomSeeds(const fs::path& dir) {
  // A room as big as one player can make, then a join-and-leave storm from a peer that reads
  // nothing, with and without the snapshot budget and the second hello.
  for (std::uint8_t settings : {0, 1}) {
    for (bool secondHello : {false, true}) {
      Script s(settings);
      s.open(0, 1).send(0, {Hello{"1.0", "Ann"}, CreateRoom{"4242"}}).flush().fill(0).flush();
      s.open(1, 2).stall(1).send(1, storm("4242", 65, secondHello)).flush().advance(1000).open(2, 3).send(2, {Hello{"1.0", "Cem"}, JoinRoom{"4242"}}).flush();
      save(dir, "storm_" + std::to_string(settings) + (secondHello ? "_hello" : ""), s.bytes);
    }
  }
  // An ordinary match: three players, calls, properties, a scene, one drops and rejoins, one
  // stops reading while the others play on.
  for (std::uint8_t settings : {0, 2}) {
    Script s(settings);
    // Ann and Cem read call names by number, Bob has them written out.
    s.open(0, 1).send(0, {Hello{"1.0", "Ann", true}, CreateRoom{"12345"}});
    s.open(1, 1).send(1, {Hello{"1.0", "Bob"}, JoinRoom{"12345"}});
    s.open(2, 2).send(2, {Hello{"1.0", "Cem", true}, JoinRoom{"12345"}}).flushDue().flush();
    s.send(0, {Instantiate{1001, "Player", 0, 0, 0}, LoadLevel{"OnlineBaby"}, SetRoomFlags{false, true}});
    s.send(1, {Instantiate{2001, "Player", 0, 0, 0}, SetProperty{"player", std::string("P2")}});
    s.send(1, {Rpc{2001, 0, "CardCounter", {std::int32_t{1}}}, Rpc{1001, 1, "Message", {std::string("hi")}}});
    s.send(0, {SetMaster{2}, SetNickname{"Anna"}}).flushDue().advance(5).flushDue();
    s.close(1).advance(2000).open(3, 1).send(3, {Hello{"1.0", "Bob"}, RejoinRoom{"12345", fuzzToken()}}).flush();
    s.stall(2);
    for (int i = 0; i < 40; ++i) s.send(0, {Rpc{1001, 0, "Message", {std::string(40, 'm')}}}).flushDue().advance(20);
    s.send(3, {LeaveRoom{}, Ping{}}).advance(25000).flush();
    save(dir, "match_" + std::to_string(settings), s.bytes);
  }
  // A seat that drops mid-match and resumes from the records it holds, then another that a
  // second screen tries to take while it is live.
  {
    Script s(0);
    s.open(0, 1).send(0, {Hello{"1.0", "Ann"}, CreateRoom{"12345"}});
    s.open(1, 1).send(1, {Hello{"1.0", "Bob", true}, JoinRoom{"12345"}}).flush();
    s.send(0, {Instantiate{1001, "Player", 0, 0, 0}, SetRoomFlags{false, false}});
    for (int i = 0; i < 6; ++i) s.send(0, {Rpc{1001, 0, "CardCounter", {std::int32_t{i}}}}).advance(50);
    // Ann's own calls by number: the service reads them through her link's table.
    CallNames annCalls;
    for (int i = 0; i < 4; ++i) s.sendBytes(0, message(std::vector<ClientRecord>{Rpc{1001, 0, "GoMiddle", {std::int32_t{i}}}}, &annCalls)).advance(50);
    s.send(1, {Ping{}, Received{4}, Received{99}}).flush();
    s.close(1).advance(3000).open(2, 1).send(2, {Hello{"1.0", "Bob", true}, RejoinRoom{"12345", fuzzToken(), 3}}).flush();
    s.open(3, 1).send(3, {Hello{"1.0", "Bob", true}, RejoinRoom{"12345", fuzzToken(), 1}}).flush();
    s.send(0, {LoadLevel{""}, SetRoomFlags{true, true}}).advance(200000).flush();
    save(dir, "resume", s.bytes);
  }
  // Rooms shared with other nodes: creates and joins wait for the directory, which answers when
  // time passes, while the players go on sending; one goes before its answer comes.
  for (std::uint8_t settings : {4, 6}) {
    Script s(settings);
    s.open(0, 1).send(0, {Hello{"1.0", "Ann"}, CreateRoom{"31"}, SetProperty{"hat", std::int32_t{1}}, Ping{}});
    s.open(1, 2).send(1, {Hello{"1.0", "Bob"}, JoinRoom{"31"}, Ping{}}).send(1, {Ping{}});
    s.open(2, 2).send(2, {Hello{"1.0", "Cem"}, CreateRoom{"31"}, CreateRoom{"32"}}).advance(30).flush();
    s.send(1, {JoinRoom{"31"}}).send(0, {LeaveRoom{}, CreateRoom{"33"}}).advance(70).flush();
    s.open(3, 1).send(3, {Hello{"1.0", "Dan"}, RejoinRoom{"34", fuzzToken()}}).close(3).advance(10).advance(20);
    s.send(2, {LeaveRoom{}}).advance(25000).flush();
    save(dir, "directory_" + std::to_string(settings), s.bytes);
  }
  // Waiting for the directory, each kind of answer in turn (the first question open is answered
  // by the kind an Advance of 10 * (3k + 1) ms picks: here, elsewhere, a bad address, taken or
  // nobody's, too many attempts, unavailable): messages pile up behind a create, a join and a
  // rejoin that wait, a second create of the number being claimed, a peer that leaves or goes
  // while it waits, one that sends past what a waiting connection may hold.
  for (std::uint32_t kind = 0; kind < 6; ++kind) {
    Script s(4 | (kind & 2));
    const std::uint32_t answer = 10 * (3 * kind + 1);
    s.open(0, 1).send(0, {Hello{"1.0", "Ann"}, CreateRoom{"41"}, Ping{}, SetNickname{"Anna"}}).send(0, {Ping{}, LeaveRoom{}});
    s.open(1, 1).send(1, {Hello{"1.0", "Bob"}, CreateRoom{"41"}, JoinRoom{"41"}}).flush();
    s.advance(answer).flush();
    s.open(2, 2).send(2, {Hello{"1.0", "Cem"}, JoinRoom{"42"}, Ping{}}).send(2, {LeaveRoom{}, JoinRoom{"41"}});
    s.open(3, 3).send(3, {Hello{"1.0", "Dan"}, RejoinRoom{"43", fuzzToken()}, Ping{}});
    s.open(4, 3).send(4, {Hello{"1.0", "Eve"}, JoinRoom{"44"}}).close(4);
    s.open(5, 2).send(5, {Hello{"1.0", "Fay"}, CreateRoom{"45"}});
    for (int i = 0; i < 12; ++i) s.send(5, std::vector<ClientRecord>(100, Ping{}));  // past what it may hold while it waits
    s.advance(answer).advance(answer).flush().advance(answer).flushDue();
    s.send(0, {CreateRoom{"41"}}).send(2, {LeaveRoom{}, CreateRoom{"46"}}).stall(2).advance(answer).flush();
    s.advance(25000).flush();
    save(dir, "directory_wait_" + std::to_string(kind), s.bytes);
  }
  // Scanning and squatting from one address over many connections.
  Script scan(0);
  for (std::uint8_t c = 0; c < 12; ++c) {
    scan.open(c % 8, 3).send(c % 8, {Hello{"1.0", "Scan"}, JoinRoom{std::to_string(10000 + c)}, CreateRoom{std::to_string(20000 + c)},
                                     LeaveRoom{}, CreateRoom{std::to_string(20000 + c)}, JoinRoom{"1"}});
    scan.close(c % 8);
  }
  scan.advance(60000);
  save(dir, "scan", scan.bytes);
  Script junk(0);
  junk.open(0, 0).add({Kind::Send, 0, 0, 0, Bytes{0x50, 0x01, 0xFF, 0x00}}).open(1, 0).send(1, {Ping{}});
  save(dir, "junk", junk.bytes);
}

// The paths match the small web root the target creates, with its compressed copies of app.js and
// its links leading outside, so lookups get past the first missing file.
void httpSeeds(const fs::path& dir) {
  // The zero-size chunk that ends a chunked body. It closes the five-byte body in one request and
  // is the whole body in the next.
  const std::string chunk = "0\r\n\r\n";
  const std::vector<std::string> requests = {
      "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /app.js HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip, br;q=0.5\r\n\r\n",
      "HEAD /sub/ HTTP/1.1\r\nHost: x\r\nAccept-Encoding: *;q=0, gzip\r\n\r\n",
      "GET /version.txt HTTP/1.0\r\n\r\n",
      "GET /rooms HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nX-Forwarded-For: 10.0.0.1, 10.0.0.2\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\nGET /version.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n" + chunk,
      "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n" + chunk,
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
      "GET / HTTP/1.1\r\n\r\n",
      "GET /../secret.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /%2e%2e/secret.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /%2e%2e%2fsecret.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /..%5csecret.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /link.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /up/secret.txt HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /index.html%00 HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET http://x/index.html HTTP/1.1\r\nHost: x\r\n\r\n",
  };
  // The counter runs on through both loops: request_0 to request_19, then target_20 to target_26.
  // The latter hold a bare path, because the target also resolves its raw input before parsing it
  // as a request.
  int n = 0;
  for (const auto& r : requests) save(dir, "request_" + std::to_string(n++), r);
  for (const char* target : {"/", "/app.js", "/sub/", "/sub", "/up/root/index.html", "/a/../b", "/%41pp.js?x#y"}) {
    save(dir, "target_" + std::to_string(n++), std::string(target));
  }
}

void responseSeeds(const fs::path& dir) {
  // The target reads each answer with the stream open and then closed, which matters for the one
  // without a length: its body ends where the stream does. The 99999 length is above the target's
  // 4096-byte limit, and the last chunked answer declares the largest 64-bit size.
  const std::vector<std::string> answers = {
      "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n1.0.0\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.0\r\n2\r\n.0\r\n0\r\n\r\n",
      "HTTP/1.0 200 OK\r\n\r\nbody to the end",
      "HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\nNot found\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n",
      "HTTP/1.1 301 Moved\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
  };
  int n = 0;
  for (const auto& a : answers) save(dir, "answer_" + std::to_string(n++), a);
}

// Frames as phones send them, masked: whole messages, fragments, controls, closes with and
// without reasons, lengths in each form, and a few a reader must refuse. The first byte picks
// the reader's message limit.
Bytes frame(std::uint8_t first, const std::string& payload, int lengthForm = 0) {
  Bytes out{first};
  const std::size_t n = payload.size();
  if (lengthForm == 64 || n > 0xFFFF) {
    out.push_back(0x80 | 127);
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (8 * i)));
  } else if (lengthForm == 16 || n > 125) {
    out.push_back(0x80 | 126);
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    out.push_back(static_cast<std::uint8_t>(0x80 | n));
  }
  const std::uint8_t mask[4] = {0x37, 0xfa, 0x21, 0x3d};
  out.insert(out.end(), mask, mask + 4);
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(payload[i]) ^ mask[i & 3]);
  return out;
}

void frameSeeds(const fs::path& dir) {
  const Bytes hello = message(std::vector<ClientRecord>{Hello{"1.0", "Ann"}, JoinRoom{"12345"}});
  const std::string wire(hello.begin(), hello.end());
  const std::vector<std::vector<Bytes>> streams = {
      {frame(0x82, wire)},
      {frame(0x02, wire.substr(0, 3)), frame(0x89, "ping"), frame(0x00, wire.substr(3, 4)), frame(0x80, wire.substr(7))},
      {frame(0x81, "text"), frame(0x8A, ""), frame(0x88, std::string("\x03\xe8") + "bye")},
      {frame(0x88, "")},
      {frame(0x88, std::string("\x03\xe9\xc3\xa9", 4))},
      {frame(0x88, std::string("\x03\xe8\xff", 3))},
      {frame(0x82, std::string(200, 'x'), 16), frame(0x82, std::string(10, 'y'), 64)},
      {frame(0x82, std::string(70000, 'z'))},
      {frame(0x82, std::string(1000, 'w')), frame(0x02, std::string(600, 'a')), frame(0x80, std::string(600, 'b'))},
      {frame(0x89, std::string(126, 'p'))},
      {frame(0xC2, "x")},
      {Bytes{0x82, 0x05, 'h', 'e', 'l', 'l', 'o'}},
  };
  int n = 0;
  for (const auto& stream : streams) {
    for (std::uint8_t limit : {7, 5}) {  // the limits 1000 and 65536
      Bytes seed{limit};
      for (const Bytes& f : stream) seed.insert(seed.end(), f.begin(), f.end());
      save(dir, "frames_" + std::to_string(n++), seed);
    }
  }
}

// Calls of the rogue (see rogue_calls_fuzz.cpp): an object by its place among the known ones,
// a call by its place in the table (GameOver, third, is 229, and Done, the last, takes its 2), then its arguments as written here (192 + n,
// each an int as 1, 200 and four bytes, or a text as 0, its length and bytes), then the target.
struct RogueCall {
  std::uint8_t object;
  std::uint8_t call;
  std::vector<std::variant<std::int32_t, std::string>> args;
  std::uint8_t target;
};

void rogueSeeds(const fs::path& dir) {
  enum : std::uint8_t { RoomManager = 0, TurnDisplay = 1, MiddlePile = 2, TableLook = 3, Ann = 4, Bob = 5, Own = 6 };
  enum : std::uint8_t { Initialize = 0, Put = 1, Dividing = 3, Counter = 4, Sound = 5, Screen = 6, GoMiddle = 7,
                        UpdateTurn = 8, Return = 9, Death = 10, ChangeTurn = 11, WhoseTurn = 12, Message = 13,
                        CardOnTable = 14, Winning = 15, Done = 2, GameOver = 229 };
  const std::vector<std::vector<RogueCall>> seeds = {
      {{RoomManager, Put, {1001}, 0}},
      {{RoomManager, Initialize, {0, 1001, std::string("Mallory"), 1, 2, 3, std::string("avatar_1"), std::string("Golden")}, 0}},
      {{RoomManager, Initialize, {2, 3001, std::string("Mallory"), 999999, 2, 3, std::string("x"), std::string("y")}, 0}},
      {{TurnDisplay, Message, {std::string("boo"), 1001}, 0}, {TurnDisplay, WhoseTurn, {1001}, 2}},
      {{MiddlePile, Winning, {3001, 20}, 0}, {MiddlePile, CardOnTable, {}, 1}},
      {{Own, ChangeTurn, {3001}, 0}, {Own, GoMiddle, {std::string("K"), 1001, 12}, 0}},
      {{Own, GoMiddle, {std::string("A"), 3001, 12}, 0}, {Own, UpdateTurn, {1001}, 0}},
      {{Own, Dividing, {52}, 1}, {Own, Counter, {-1}, 0}, {Own, Screen, {99}, 2}, {Own, Sound, {}, 0}},
      {{Own, Death, {}, 0}, {Own, Return, {}, 0}},
      {{Ann, Death, {}, 0}, {Bob, UpdateTurn, {2001}, 0}, {Ann, ChangeTurn, {3001}, 0}},
      {{TableLook, Done, {9}, 0}, {TableLook, Done, {2}, 0}},
      {{TurnDisplay, WhoseTurn, {std::string("x")}, 0}},
      {{RoomManager, GameOver, {2001}, 0}},
  };
  int n = 0;
  for (const auto& calls : seeds) {
    Bytes out;
    for (const RogueCall& c : calls) {
      out.push_back(c.object);
      out.push_back(c.call);
      out.push_back(static_cast<std::uint8_t>(192 + c.args.size()));
      for (const auto& a : c.args) {
        if (const auto* i = std::get_if<std::int32_t>(&a)) {
          out.push_back(1);
          out.push_back(200);
          for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(*i) >> (8 * k)));
        } else {
          const std::string& t = std::get<std::string>(a);
          out.push_back(0);
          out.push_back(static_cast<std::uint8_t>(t.size()));
          out.insert(out.end(), t.begin(), t.end());
        }
      }
      out.push_back(c.target);
    }
    save(dir, "calls_" + std::to_string(n++), out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds OUTDIR\n";
    return 2;
  }
  const fs::path out = argv[1];
  for (const char* name : {"wire_decoder", "room_service", "http_request", "http_response", "ws_frame", "rogue_calls"}) {
    fs::remove_all(out / name);
    fs::create_directories(out / name);
  }
  wireSeeds(out / "wire_decoder");
  roomSeeds(out / "room_service");
  httpSeeds(out / "http_request");
  responseSeeds(out / "http_response");
  frameSeeds(out / "ws_frame");
  rogueSeeds(out / "rogue_calls");
  return 0;
}
