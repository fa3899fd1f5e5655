/*
 * Exercises the wire format from both ends: records are encoded and read back for equality, and
 * payloads built by hand are decoded to check which error each one gives. The hand-built ones go
 * from Raw through message() to the decoder, so they can hold bytes the encoder would not produce.
 * The call-name tests keep one CallNames table for the writing end and one for the reading end,
 * and depend on both seeing the same messages in the same order. The last tests cover the text
 * checks and the ring that keeps numbered records for replay.
 */
#include "platform/net/wire/wire_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/replay_ring.h"
#include "platform/net/wire/wire_text.h"

namespace {

using namespace platform;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;

// Hand-made records, to reach what the encoder never writes.
struct Raw {
  Bytes b;
  // Keeps the low eight bits of the value and returns the object, so that fields chain in the
  // order they stand on the wire.
  Raw& u8(int v) { b.push_back(static_cast<std::uint8_t>(v)); return *this; }
  // Writes seven bits at a time, lowest first, with the high bit set on each byte that has another
  // behind it. For example 300 becomes 0xAC 0x02: the low seven bits are 0x2C, and 300 >> 7 leaves
  // 2.
  Raw& varint(std::uint32_t v) {
    for (; v >= 0x80; v >>= 7) u8(static_cast<int>((v & 0x7F) | 0x80));
    return u8(static_cast<int>(v));
  }
  // A 16-bit field is a varint too, not two fixed bytes: 5 takes a single byte.
  Raw& u16(int v) { return varint(static_cast<std::uint32_t>(v)); }
  // Zigzag, so that small negative numbers stay short: 0, -1, 1, -64 and 64 become 0, 1, 2, 127
  // and 128. The value is made unsigned before the shift, and the exclusive or with all ones flips
  // the bits of a negative one.
  Raw& i32(std::int32_t v) { return varint((static_cast<std::uint32_t>(v) << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u)); }
  // Copies the bit pattern and writes its lowest byte first whatever the host's byte order. No
  // value is checked, which lets the NaN and infinity cases get as far as the decoder.
  Raw& f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int s = 0; s < 32; s += 8) u8(static_cast<int>((u >> s) & 0xFF));
    return *this;
  }
  // Appends n zero bytes, used where a field has a fixed size and its content does not matter,
  // such as a rejoin token.
  Raw& fill(std::size_t n) { b.insert(b.end(), n, 0); return *this; }
  // The length counts bytes, not characters, and no terminator follows, so a string with a NUL
  // inside goes out whole.
  Raw& str(const std::string& s) { varint(static_cast<std::uint32_t>(s.size())); b.insert(b.end(), s.begin(), s.end()); return *this; }
  // A call's name: written out (and numbered, with `numbered`), or a number given before.
  Raw& spelled(const std::string& s, bool numbered = false) { return u8(numbered ? 1 : 0).str(s); }
  // The bytes 0 and 1 already mean a name written out, so numbers start at 2: the first name
  // given, number 0, is the byte 2.
  Raw& byNumber(int number) { return u8(2 + number); }
};

// Frames each payload as kind, varint length and payload behind the two header bytes. Neither the
// kind nor the content is checked, so a test can frame a kind that does not exist. An empty Ping
// adds two bytes, its kind and a zero length.
Bytes message(std::initializer_list<std::pair<int, Bytes>> records) {
  Bytes m{kMagic, kProtocolVersion};
  for (const auto& [kind, payload] : records) {
    m.push_back(static_cast<std::uint8_t>(kind));
    // Must be a copy: the temporary Raw is gone at the end of this statement, and a reference into
    // it would dangle.
    const Bytes length = Raw().varint(static_cast<std::uint32_t>(payload.size())).b;
    m.insert(m.end(), length.begin(), length.end());
    m.insert(m.end(), payload.begin(), payload.end());
  }
  return m;
}

// Offsets follow the order of the alternatives in ClientRecord and are written by hand, while the
// last kind is worked out from the variant's size. The rejection cases use the last kind as
// Received, so an alternative added behind it would point those cases at another record.
constexpr int kHello = kFirstClientKind + 0, kCreate = kFirstClientKind + 1, kJoin = kFirstClientKind + 2,
              kRejoin = kFirstClientKind + 3,
              kSetProperty = kFirstClientKind + 6, kSetMaster = kFirstClientKind + 7,
              kInstantiate = kFirstClientKind + 9, kRpc = kFirstClientKind + 10, kPing = kFirstClientKind + 12,
              kLastClientKind = kFirstClientKind + std::variant_size_v<ClientRecord> - 1;
constexpr int kPlayerPresent = kFirstServerKind + 2;

// Decodes without a call-name table, so a call sent by number is refused here. Besides returning
// the error it checks that nothing was handed out with it, which gives that check to all the
// rejection cases at once.
DecodeError decodeClient(const Bytes& m) {
  std::vector<ClientRecord> out;
  const DecodeError e = WireCodec::decode(m.data(), m.size(), out);
  if (e != DecodeError::None) {
    EXPECT_TRUE(out.empty()) << "a rejected message must yield nothing";
  }
  return e;
}

// The payload of a call to object 1001 with its name written out and not numbered. With `each`
// empty the arguments are the integers 0 to count - 1 (type byte 0), otherwise count copies of the
// string (type byte 1). The count is not held to the limit, so the same helper builds both the
// largest accepted call and the one just past it.
Bytes rpcWithArgs(int count, const std::string& each = "") {
  Raw r;
  r.i32(1001).u8(0).spelled("CardCounter").u8(count);
  for (int i = 0; i < count; ++i) {
    if (each.empty()) r.u8(0).i32(i);
    else r.u8(1).str(each);
  }
  return r.b;
}

TEST(WireCodec, EveryClientRecordSurvivesTheRoundTrip) {
  // With zigzag, 63 and -64 become 126 and 127 and fit one byte, while 64 and -65 become 128 and
  // 129 and need two. In the same way 8191 becomes 16382, the last even value in two bytes, and
  // 8192 becomes 16384, which takes three. The counts in Received are plain varints, so their
  // first step lies between 127 and 128.
  const std::vector<ClientRecord> records = {
      Hello{"1.0.3", "Ayşe"},
      Hello{"1.0.3", "", true},
      CreateRoom{"12345", 4, false, true},
      JoinRoom{" 12345 "},
      RejoinRoom{"12345", RejoinToken{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      RejoinRoom{"12345", RejoinToken{}, 0xFFFFFFFFu},
      LeaveRoom{},
      SetNickname{""},
      SetProperty{"player", std::string("P2")},
      SetProperty{"RandomNumber", std::int32_t{-7}},
      SetMaster{5},
      SetRoomFlags{false, false},
      Instantiate{2001, "Player", -1.5f, 2.25f, 90.f},
      Rpc{1001, 3, "GoMiddle", {std::string("Heart"), std::int32_t{1001}, std::int32_t{INT32_MIN}}},
      // Each side of every length step of the variable-length integers.
      Rpc{1, 0, "N", {std::int32_t{0}, std::int32_t{-1}, std::int32_t{63}, std::int32_t{-64}, std::int32_t{64},
                      std::int32_t{-65}, std::int32_t{8191}, std::int32_t{8192}, std::int32_t{INT32_MAX}}},
      Rpc{INT32_MAX, 0, "N", {}},
      LoadLevel{"OnlineBaby"},
      LoadLevel{""},
      Ping{},
      Received{0},
      Received{127},
      Received{128},
      Received{0xFFFFFFFFu},
  };
  Bytes m;
  // Writes the header once; encode() then only appends, so all the records share one message.
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m);
  std::vector<ClientRecord> out;
  // Decoding has to succeed before the comparison means anything, hence ASSERT here and EXPECT
  // below.
  ASSERT_EQ(WireCodec::decode(m.data(), m.size(), out), DecodeError::None);
  EXPECT_EQ(out, records);
}

TEST(WireCodec, EveryServerRecordSurvivesTheRoundTrip) {
  RoomEntered entered;
  entered.created = true;
  entered.roomName = "99998";
  entered.maxPlayers = 3;
  entered.yourSeat = 2;
  entered.masterSeat = 1;
  // A value in the sixteenth byte makes a token that is cut short or shifted show up as a
  // difference.
  entered.token[15] = 0xFF;
  entered.nextObjectIndex = 1;
  entered.sceneName = "OnlineBaby";
  // The same room entered again on a resumed seat: it takes the fields above and changes the
  // flags, adds a received count and leaves the scene empty.
  RoomEntered resumed = entered;
  resumed.created = false;
  resumed.rejoined = true;
  resumed.resumed = true;
  resumed.receivedFromYou = 123456789;
  resumed.sceneName = "";
  const std::vector<ServerRecord> records = {
      Welcome{},
      entered,
      resumed,
      PlayerPresent{3, "Bob", false, {{"player", std::string("P3")}, {"RandomNumber", std::int32_t{4}}}},
      // A record past 127 bytes: its length takes two bytes.
      PlayerPresent{4, "Dan", true, {{"note", std::string(kMaxPropertyStringBytes, 'n')}}},
      ObjectPresent{3001, 3, "Player", 0, 0, 0},
      RoomReady{},
      JoinFailed{JoinOp::Rejoin, 5},
      JoinFailed{JoinOp::Rejoin, static_cast<std::uint8_t>(JoinFailure::SeatInUse)},
      PlayerEntered{4, "Cem"},
      PlayerLeft{1, 2},
      PlayerActivity{2, false},
      MasterChanged{4},
      PropertyChanged{2, "player", std::string("P2")},
      NicknameChanged{2, "Bo"},
      ObjectCreated{2001, 2, "Player", 1, 2, 3},
      RpcCall{2, 7, "Message", {std::string("Hi!"), std::int32_t{2001}}},
      SceneChanged{"MainMenu"},
      SceneChanged{""},
      RoomFlags{false, true},
      Pong{},
      LeftRoom{},
      RoomElsewhere{JoinOp::Rejoin, "48213", "wss://node-2.example:8443/rooms"},
      ReceivedFromYou{7},
  };
  Bytes m;
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m);
  std::vector<ServerRecord> out;
  ASSERT_EQ(WireCodec::decode(m.data(), m.size(), out), DecodeError::None);
  EXPECT_EQ(out, records);
}

// The kind byte alone tells the direction: a client's Ping is an unknown kind to a reader of
// server records, and a Pong is one to a reader of client records.
TEST(WireCodec, RecordsOnlyDecodeInTheirOwnDirection) {
  Bytes m;
  WireCodec::beginMessage(m);
  WireCodec::encode(ClientRecord{Ping{}}, m);
  std::vector<ServerRecord> asServer;
  EXPECT_EQ(WireCodec::decode(m.data(), m.size(), asServer), DecodeError::UnknownKind);

  Bytes s;
  WireCodec::beginMessage(s);
  WireCodec::encode(ServerRecord{Pong{}}, s);
  EXPECT_EQ(decodeClient(s), DecodeError::UnknownKind);
}

// Each value here sits exactly on its limit and must pass; the same limits plus one are refused in
// the rejection table below. The two tests together pin the boundary, so a changed comparison
// fails one of them.
TEST(WireCodec, LimitsAreInclusive) {
  EXPECT_EQ(decodeClient(message({{kJoin, Raw().str(std::string(kMaxRoomNameBytes, '9')).b}})), DecodeError::None);
  EXPECT_EQ(decodeClient(message({{kRpc, rpcWithArgs(kMaxRpcArgs)}})), DecodeError::None);
  EXPECT_EQ(decodeClient(message({{kRpc, rpcWithArgs(1, std::string(kMaxStringArgBytes, 'x'))}})), DecodeError::None);
  Bytes many{kMagic, kProtocolVersion};
  // Kind and zero length: two bytes make a complete Ping record.
  for (std::size_t i = 0; i < kMaxRecordsPerMessage; ++i) many.insert(many.end(), {kPing, 0});
  EXPECT_EQ(decodeClient(many), DecodeError::None);
}

// One row of the table below; `what` is printed when the row fails, as the bytes alone would not
// tell which case it was.
struct Rejection {
  const char* what;
  Bytes message;
  DecodeError expected;
};

TEST(WireCodec, RejectsEveryKindOfBadMessage) {
  Bytes tooMany{kMagic, kProtocolVersion};
  // The <= gives one record more than the limit.
  for (std::size_t i = 0; i <= kMaxRecordsPerMessage; ++i) tooMany.insert(tooMany.end(), {kPing, 0});
  // The header is made valid so that the size is what gets refused. The zeros behind it would read
  // as kind zero, so the expected error also shows that the size is checked before the records.
  Bytes huge(kMaxClientMessageBytes + 1, 0);
  huge[0] = kMagic;
  huge[1] = kProtocolVersion;
  Bytes cutShort = message({{kJoin, Raw().str("12345").b}});
  // The record still announces six bytes, the length byte and five digits, but five remain. That
  // is a record running past the message, hence Truncated and not LengthMismatch.
  cutShort.pop_back();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  // Truncated means the message ends inside a record; LengthMismatch means the fields do not fill
  // their record exactly. The varint bytes 0x80 0x80 0x04 give 4 << 14 = 65536, one past 16 bits.
  // A fifth byte has room for four bits, since 28 + 4 = 32, so 0x10 or 0x1F there sets a bit too
  // many. An older version is reported as such even when its framing differs, so the version must
  // be checked before any record is read.
  const std::vector<Rejection> cases = {
      {"nothing at all", {}, DecodeError::BadHeader},
      {"wrong magic", {0x51, kProtocolVersion, kPing, 0}, DecodeError::BadHeader},
      {"other protocol version", {kMagic, kProtocolVersion + 1, kPing, 0}, DecodeError::UnsupportedVersion},
      {"the version before", {kMagic, kProtocolVersion - 1, kPing, 0}, DecodeError::UnsupportedVersion},
      {"the version before in its own framing", {kMagic, kProtocolVersion - 1, kPing, 0, 0}, DecodeError::UnsupportedVersion},
      {"header only", {kMagic, kProtocolVersion}, DecodeError::EmptyMessage},
      {"too large", huge, DecodeError::MessageTooLarge},
      {"too many records", tooMany, DecodeError::TooManyRecords},
      {"record header cut", {kMagic, kProtocolVersion, kPing}, DecodeError::Truncated},
      {"record length cut", {kMagic, kProtocolVersion, kPing, 0x80}, DecodeError::Truncated},
      {"record length over 16 bits", {kMagic, kProtocolVersion, kPing, 0x80, 0x80, 0x04}, DecodeError::BadVarint},
      {"record length past 32 bits", {kMagic, kProtocolVersion, kPing, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, DecodeError::BadVarint},
      {"payload cut", cutShort, DecodeError::Truncated},
      {"kind zero", message({{0, {}}}), DecodeError::UnknownKind},
      {"kind past the last", message({{kLastClientKind + 1, {}}}), DecodeError::UnknownKind},
      {"a received count cut short", message({{kLastClientKind, Raw().u8(0x87).b}}), DecodeError::LengthMismatch},
      {"a received count past 32 bits", message({{kLastClientKind, Raw().u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x10).b}}),
       DecodeError::BadVarint},
      {"an object id past 32 bits", message({{kRpc, Raw().u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0).b}}),
       DecodeError::BadVarint},
      {"junk after the fields", message({{kPing, {0}}}), DecodeError::LengthMismatch},
      {"fields past the length", message({{kHello, Raw().u16(5).b}}), DecodeError::LengthMismatch},
      {"room name too long", message({{kJoin, Raw().str(std::string(kMaxRoomNameBytes + 1, '1')).b}}), DecodeError::StringTooLong},
      {"string arg too long", message({{kRpc, rpcWithArgs(1, std::string(kMaxStringArgBytes + 1, 'x'))}}), DecodeError::StringTooLong},
      {"empty room name", message({{kJoin, Raw().str("").b}}), DecodeError::EmptyName},
      {"a rejoin without its record count", message({{kRejoin, Raw().str("12345").fill(kRejoinTokenBytes).b}}),
       DecodeError::LengthMismatch},
      {"empty app version", message({{kHello, Raw().str("").str("Ann").b}}), DecodeError::EmptyName},
      {"broken UTF-8", message({{kJoin, Raw().str("\xC3\x28").b}}), DecodeError::BadUtf8},
      {"control byte in a name", message({{kJoin, Raw().str("123\n45").b}}), DecodeError::BadName},
      {"NUL in a nickname", message({{kHello, Raw().str("1.0").str(std::string("A\0B", 3)).b}}), DecodeError::BadName},
      {"flag of 2", message({{kCreate, Raw().str("1").u8(5).u8(2).u8(1).b}}), DecodeError::BadFlag},
      {"unknown value type", message({{kSetProperty, Raw().str("player").u8(7).i32(1).b}}), DecodeError::BadValueType},
      {"17 arguments", message({{kRpc, rpcWithArgs(kMaxRpcArgs + 1)}}), DecodeError::TooManyArgs},
      {"room of 0", message({{kCreate, Raw().str("1").u8(0).u8(1).u8(1).b}}), DecodeError::OutOfRange},
      {"room of 6", message({{kCreate, Raw().str("1").u8(6).u8(1).u8(1).b}}), DecodeError::OutOfRange},
      {"master seat 6", message({{kSetMaster, Raw().u8(6).b}}), DecodeError::OutOfRange},
      {"call to seat 6", message({{kRpc, Raw().i32(1001).u8(6).spelled("M").u8(0).b}}), DecodeError::OutOfRange},
      {"object id 0", message({{kRpc, Raw().i32(0).u8(0).spelled("M").u8(0).b}}), DecodeError::OutOfRange},
      {"object id -1", message({{kRpc, Raw().i32(-1).u8(0).spelled("M").u8(0).b}}), DecodeError::OutOfRange},
      {"a call by number without a table", message({{kRpc, Raw().i32(1001).u8(0).byNumber(0).u8(0).b}}),
       DecodeError::UnknownCallNumber},
      {"an empty call name", message({{kRpc, Raw().i32(1001).u8(0).spelled("").u8(0).b}}), DecodeError::EmptyName},
      {"a call name too long", message({{kRpc, Raw().i32(1001).u8(0).spelled(std::string(kMaxMethodNameBytes + 1, 'M')).u8(0).b}}),
       DecodeError::StringTooLong},
      {"a control byte in a call name", message({{kRpc, Raw().i32(1001).u8(0).spelled("Go\tMiddle", true).u8(0).b}}),
       DecodeError::BadName},
      {"NaN position", message({{kInstantiate, Raw().i32(1001).str("Player").f32(nan).f32(0).f32(0).b}}), DecodeError::NotFinite},
      {"infinite rotation", message({{kInstantiate, Raw().i32(1001).str("Player").f32(0).f32(0).f32(inf).b}}), DecodeError::NotFinite},
      {"good record then a bad one", message({{kPing, {}}, {kJoin, Raw().str("").b}}), DecodeError::EmptyName},
  };
  // The last row matters most for the empty output that decodeClient checks: its Ping is good, and
  // still must not come out because the record after it is bad.
  for (const auto& c : cases) EXPECT_EQ(decodeClient(c.message), c.expected) << c.what;
}

TEST(WireCodec, RejectsTooManyPropertiesFromTheServer) {
  Raw r;
  // Seat, nickname, a flag of 1, then a property count one over the limit.
  r.u8(1).str("Ann").u8(1).u8(kMaxPropertiesPerPlayer + 1);
  // All the announced properties are really there, each under its own key, so the refusal is due
  // to their number and not to a short payload or a repeated key.
  for (std::size_t i = 0; i <= kMaxPropertiesPerPlayer; ++i) r.str(std::string("k").append(std::to_string(i))).u8(0).i32(1);
  const Bytes m = message({{kPlayerPresent, r.b}});
  std::vector<ServerRecord> out;
  EXPECT_EQ(WireCodec::decode(m.data(), m.size(), out), DecodeError::TooManyProperties);
  EXPECT_TRUE(out.empty());
}

// ---- call names numbered per connection ----

Bytes oneMessage(const std::vector<ClientRecord>& records, CallNames* names) {
  // The table is updated as the records are written, so their order decides which name gets which
  // number. With a null table the names are written out and not numbered.
  Bytes m;
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m, names);
  return m;
}

// A call that differs from others by name and argument only; object and target stay fixed so that
// sizes can be compared.
Rpc call(const std::string& name, std::int32_t arg = 7) { return Rpc{1001, 0, name, {arg}}; }

TEST(WireCallNames, ANameGoesWrittenOutOnceThenByItsNumberAndReadsTheSame) {
  // These two live across all the messages, as they would for one connection. The first message
  // gives UpdateCardOnTable number 0 and CardCounter number 1, and its third call already goes by
  // number. The second message uses number 1 and gives GoMiddle number 2.
  CallNames writer, reader;
  const std::vector<std::vector<ClientRecord>> messages = {
      {call("UpdateCardOnTable"), call("CardCounter"), call("UpdateCardOnTable", 8)},
      {call("CardCounter", 9), call("GoMiddle")},
      {call("UpdateCardOnTable", 10)},
  };
  for (const auto& records : messages) {
    const Bytes m = oneMessage(records, &writer);
    std::vector<ClientRecord> out;
    ASSERT_EQ(WireCodec::decode(m.data(), m.size(), out, &reader), DecodeError::None);
    EXPECT_EQ(out, records);
  }
  EXPECT_EQ(writer.size(), 3u);
  EXPECT_EQ(reader.size(), 3u);
  for (const char* name : {"UpdateCardOnTable", "CardCounter", "GoMiddle"}) EXPECT_EQ(reader.find(name), writer.find(name)) << name;

  // By number a call saves its name and the name's length byte.
  Bytes spelled, numbered;
  // Without a table the name is written out; with the writer's table it is already number 0. The
  // byte telling the form is there both ways, so the saving is 17 letters and one length byte, 18
  // in all. Neither buffer has a message header, and both payloads are short enough for a one-byte
  // record length.
  WireCodec::encode(ClientRecord{call("UpdateCardOnTable")}, spelled);
  WireCodec::encode(ClientRecord{call("UpdateCardOnTable")}, numbered, &writer);
  EXPECT_EQ(numbered.size() + std::string("UpdateCardOnTable").size() + 1, spelled.size());

  // The same both ways: the service's calls to a phone.
  CallNames down, phone;
  // Other seats and objects but the same name: the second call goes by number, so numbers belong
  // to the name and not to the object called.
  const std::vector<ServerRecord> calls = {RpcCall{2, 2001, "CardCounter", {std::int32_t{5}}},
                                           RpcCall{3, 3001, "CardCounter", {std::int32_t{4}}}};
  Bytes s;
  WireCodec::beginMessage(s);
  for (const auto& r : calls) WireCodec::encode(r, s, &down);
  std::vector<ServerRecord> heard;
  ASSERT_EQ(WireCodec::decode(s.data(), s.size(), heard, &phone), DecodeError::None);
  EXPECT_EQ(heard, calls);
}

TEST(WireCallNames, ARecordWrittenWithoutATableReadsOnAnyLinkAndNumbersNothing) {
  // What is kept to send again after a reconnect: it must read on a link whose tables numbered
  // other names, or none.
  const Bytes kept = oneMessage({call("GoMiddle"), call("GoMiddle")}, nullptr);
  CallNames fresh, busy;
  // Takes number 0 here, so a kept record that relied on numbers would read as the wrong name on
  // this link.
  busy.add("CardCounter");
  busy.add("UpdateTurn");
  // The cast gives the braced list a single element type; a bare nullptr beside the two pointers
  // would not compile in this loop.
  for (CallNames* reader : {static_cast<CallNames*>(nullptr), &fresh, &busy}) {
    const std::size_t before = reader ? reader->size() : 0;
    std::vector<ClientRecord> out;
    ASSERT_EQ(WireCodec::decode(kept.data(), kept.size(), out, reader), DecodeError::None);
    EXPECT_EQ(out, (std::vector<ClientRecord>{call("GoMiddle"), call("GoMiddle")}));
    // A name marked as not numbered must leave the table alone, otherwise the reader's next number
    // would run ahead of the sender's.
    if (reader) EXPECT_EQ(reader->size(), before);
  }
}

TEST(WireCallNames, TheReaderRefusesNumbersItWasNeverGiven) {
  // Two names take numbers 0 and 1, so 1 is the last valid number and 2 the first one refused.
  CallNames reader;
  reader.add("CardCounter");
  reader.add("GoMiddle");
  const struct {
    const char* what;
    int number;
    DecodeError expected;
  } cases[] = {
      {"the last given", 1, DecodeError::None},
      {"one past the last", 2, DecodeError::UnknownCallNumber},
      {"past the table's bound", static_cast<int>(kMaxCallNames), DecodeError::UnknownCallNumber},
      {"the highest byte", 255 - 2, DecodeError::UnknownCallNumber},
  };
  // byNumber adds 2, which is why the highest byte is written as 255 - 2 in the table above.
  for (const auto& c : cases) {
    const Bytes m = message({{kRpc, Raw().i32(1001).u8(0).byNumber(c.number).u8(0).b}});
    std::vector<ClientRecord> out;
    EXPECT_EQ(WireCodec::decode(m.data(), m.size(), out, &reader), c.expected) << c.what;
    // Reading a number, known or not, adds nothing to the table.
    EXPECT_EQ(reader.size(), 2u) << c.what;
  }
}

TEST(WireCallNames, AFullTableWritesTheRestOutAndTheReaderRefusesMoreNumbered) {
  CallNames writer, reader;
  std::vector<ClientRecord> records;
  // One name more than the table holds. The last one finds no room and is written out, and the
  // message must still read back the same.
  for (std::size_t i = 0; i <= kMaxCallNames; ++i) records.push_back(call("Call" + std::to_string(i)));
  // Call0 has a number and can go by it, while the name that did not fit has to be written out a
  // second time.
  records.push_back(call("Call0"));
  records.push_back(call("Call" + std::to_string(kMaxCallNames)));
  const Bytes m = oneMessage(records, &writer);
  std::vector<ClientRecord> out;
  ASSERT_EQ(WireCodec::decode(m.data(), m.size(), out, &reader), DecodeError::None);
  EXPECT_EQ(out, records);
  EXPECT_EQ(writer.size(), kMaxCallNames);
  EXPECT_EQ(reader.size(), kMaxCallNames);
  // find() gives -1 for a name without a number, so the reader left out the same name as the
  // writer.
  EXPECT_EQ(reader.find("Call" + std::to_string(kMaxCallNames)), -1);

  // A sender that numbers one more than the table holds breaks the rules.
  const Bytes more = message({{kRpc, Raw().i32(1001).u8(0).spelled("OneTooMany", true).u8(0).b}});
  EXPECT_EQ(WireCodec::decode(more.data(), more.size(), out, &reader), DecodeError::TooManyCallNames);
  // The refused name pushed nothing out: the numbers given before keep their meaning.
  EXPECT_EQ(reader.size(), kMaxCallNames);
}

TEST(WireCallNames, ARejectedMessageNumbersNothing) {
  CallNames reader;
  // The first record is good and asks for a number; the second, with its empty room name, spoils
  // the message as a whole.
  const Bytes bad = message({{kRpc, Raw().i32(1001).u8(0).spelled("GoMiddle", true).u8(0).b}, {kJoin, Raw().str("").b}});
  std::vector<ClientRecord> out;
  ASSERT_EQ(WireCodec::decode(bad.data(), bad.size(), out, &reader), DecodeError::EmptyName);
  // A name kept from a refused message would hold number 0 although none of that message's calls
  // were delivered. Numbers therefore count only once the whole message has been accepted.
  EXPECT_EQ(reader.size(), 0u);
  const Bytes byNumber = message({{kRpc, Raw().i32(1001).u8(0).byNumber(0).u8(0).b}});
  EXPECT_EQ(WireCodec::decode(byNumber.data(), byNumber.size(), out, &reader), DecodeError::UnknownCallNumber);

  // Numbered and used in one message.
  const Bytes both = message({{kRpc, Raw().i32(1001).u8(0).spelled("GoMiddle", true).u8(0).b},
                              {kRpc, Raw().i32(2001).u8(0).byNumber(0).u8(0).b}});
  ASSERT_EQ(WireCodec::decode(both.data(), both.size(), out, &reader), DecodeError::None);
  // Guards the access to out[1] below.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<Rpc>(out[1]).method, "GoMiddle");
}

TEST(WireCodec, SmallNumbersTakeOneByte) {
  // A call by number on a scene object with a small count: kind, length, object, target, name,
  // argument count, then the argument's type and value.
  CallNames writer;
  // Gives the name its number beforehand; otherwise the first call would write it out and take
  // more than eight bytes.
  writer.add("CardCounter");
  Bytes m;
  // No message header is written, so the size is the record's alone. Object 7 and argument 26
  // become 14 and 52 with zigzag, one byte each.
  WireCodec::encode(ClientRecord{Rpc{7, 0, "CardCounter", {std::int32_t{26}}}}, m, &writer);
  EXPECT_EQ(m.size(), 8u);
  m.clear();
  // Counts are unsigned and not zigzagged: 100 stays 100 and fits one byte, where doubling it to
  // 200 would need two. Kind and length make up the other two bytes.
  WireCodec::encode(ClientRecord{Received{100}}, m);
  EXPECT_EQ(m.size(), 3u);
}

TEST(WireText, Utf8Validation) {
  struct Case { std::string text; bool valid; };
  // The literal with \x9F is split before the "e" because e is a hex digit and would otherwise be
  // read as part of the escape.
  const std::vector<Case> cases = {
      {"", true}, {"P1", true}, {"Ay\xC5\x9F" "e", true}, {"\xE2\x82\xAC", true}, {"\xF0\x9F\x83\x8F", true},
      {"\x80", false},                 // continuation first
      {"\xC0\xAF", false},             // overlong slash
      {"\xE0\x80\xAF", false},         // overlong three bytes
      {"\xED\xA0\x80", false},         // surrogate
      {"\xF4\x90\x80\x80", false},     // above U+10FFFF
      {"\xE2\x82", false},             // cut short
      {"\xC3\x28", false},             // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
  // The number is the limit in bytes, and the last argument says whether an empty name is
  // accepted. Outer spaces are allowed and 0x7F counts as a control byte. Text is looser than a
  // name: it may hold a line break, which the decoder refuses in a room name.
  EXPECT_TRUE(isValidName(" 12345 ", kMaxRoomNameBytes, false));
  EXPECT_FALSE(isValidName("a\x7F", 10, false));
  EXPECT_FALSE(isValidName("", 10, false));
  EXPECT_TRUE(isValidName("", 10, true));
  EXPECT_TRUE(isValidText("line\nbreak", 20));
}

TEST(ReplayRing, KeepsTheLatestWithinItsBoundsAndNeverWhatIsStillNeeded) {
  ReplayRing ring(ReplayBounds{3, 1000});
  // The next push is record 2, so the values 10 to 15 become records 2 to 7.
  ring.reset(1);  // a snapshot was record 1
  const std::uint8_t bytes[] = {10, 11, 12, 13, 14, 15};
  for (const std::uint8_t& b : bytes) {
    ring.push(&b, 1);
    // Passing the last number says that nothing is still needed, so the ring may drop down to its
    // bound of three: records 5, 6 and 7 stay.
    ring.trim(ring.last());
  }
  EXPECT_EQ(ring.last(), 7u);
  EXPECT_EQ(ring.first(), 5u);
  EXPECT_EQ(ring.records(), 3u);
  std::vector<int> after4;
  ring.forEachAfter(4, [&](const std::uint8_t* d, std::size_t n) { after4.insert(after4.end(), d, d + n); });
  EXPECT_EQ(after4, (std::vector<int>{13, 14, 15}));
  // holdsAfter(n) asks whether all that follows n can still be sent. After 3 it would need record
  // 4, which is gone; after 4 it starts with 5, the oldest kept. After 7 nothing is left to send,
  // which is fine, but 8 was never pushed.
  const struct {
    std::uint32_t n;
    bool holds;
  } cases[] = {{3, false}, {4, true}, {6, true}, {7, true}, {8, false}};
  for (const auto& c : cases) EXPECT_EQ(ring.holdsAfter(c.n), c.holds) << c.n;

  // Records after 6 must stay: the ring goes over its bound rather than lose them.
  const std::uint8_t more[] = {16, 17, 18};
  for (const std::uint8_t& b : more) ring.push(&b, 1);
  // Records up to 6 may go, so 5 and 6 are dropped and 7 to 10 stay. That is four with a bound of
  // three, and false reports that the ring is still over it.
  EXPECT_FALSE(ring.trim(6));
  EXPECT_EQ(ring.first(), 7u);
  EXPECT_TRUE(ring.holdsAfter(6));
  // Bytes bound the same way.
  ReplayRing small(ReplayBounds{100, 4});
  const std::uint8_t pair[] = {1, 2};
  // Six bytes against a bound of four: dropping the oldest pair is enough, so two records and four
  // bytes remain and trim() returns true. The bound of 100 records plays no part here.
  for (int i = 0; i < 3; ++i) small.push(pair, 2);
  EXPECT_TRUE(small.trim(small.last()));
  EXPECT_EQ(small.records(), 2u);
  EXPECT_EQ(small.bytes(), 4u);
}

}  // namespace
