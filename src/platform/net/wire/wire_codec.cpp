#include "platform/net/wire/wire_codec.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "platform/net/wire/wire_text.h"

namespace platform::wire {
namespace {

enum class ValueType : std::uint8_t { Int = 0, String = 1 };

// How a call's name travels (CallNames): written out and numbered by no table, written out and
// given the next number, or the number of a name given one before, counted from kCallByNumber.
constexpr std::uint8_t kCallSpelled = 0;
constexpr std::uint8_t kCallNumbered = 1;
constexpr std::uint8_t kCallByNumber = 2;
static_assert(kCallByNumber + kMaxCallNames <= 256, "a call's number fits one byte");

// Integers travel as variable-length integers: seven bits a byte, least significant first, the
// high bit set on every byte but the last (a u32 takes 1 to 5 bytes). Signed ones are zigzagged
// first, so that small magnitudes of either sign stay short.
std::uint32_t zigzag(std::int32_t v) { return (static_cast<std::uint32_t>(v) << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u); }
std::int32_t unzigzag(std::uint32_t u) { return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u))); }

void putVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

enum class VarintRead { Ok, Cut, Bad };

// Reads a u32 varint at p[pos]; a fifth byte may carry only the top four bits.
VarintRead getVarint(const std::uint8_t* p, std::size_t n, std::size_t& pos, std::uint32_t& v) {
  v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (pos >= n) return VarintRead::Cut;
    const std::uint8_t b = p[pos++];
    if (shift == 28 && b > 0x0F) return VarintRead::Bad;
    v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return VarintRead::Ok;
  }
  return VarintRead::Bad;
}

// Appends fields to a buffer. The limits are the reader's business; the writer only refuses a
// record that could not be framed.
class Writer {
 public:
  Writer(std::vector<std::uint8_t>& out, CallNames* names) : out_(out), names_(names) {}
  void u8(const std::uint8_t& v, int = 0, int = 0) { out_.push_back(v); }
  void flag(const bool& v) { out_.push_back(v ? 1 : 0); }
  void u16(const std::uint16_t& v, int = 0) { putVarint(out_, v); }
  void u32(const std::uint32_t& v) { putVarint(out_, v); }
  void i32(const std::int32_t& v, std::int32_t = 0, std::int32_t = 0) { putVarint(out_, zigzag(v)); }
  void real(const float& v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int s = 0; s < 32; s += 8) out_.push_back(static_cast<std::uint8_t>(bits >> s));
  }
  void name(const std::string& s, std::size_t, bool) { str(s); }
  void text(const std::string& s, std::size_t) { str(s); }
  void call(const std::string& s) {
    if (names_) {
      const int number = names_->find(s);
      if (number >= 0) return out_.push_back(static_cast<std::uint8_t>(kCallByNumber + number));
      if (names_->add(s)) {
        out_.push_back(kCallNumbered);
        return str(s);
      }
    }
    out_.push_back(kCallSpelled);
    str(s);
  }
  void token(const RejoinToken& t) { out_.insert(out_.end(), t.begin(), t.end()); }
  void value(const NetValue& v, std::size_t) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
      out_.push_back(static_cast<std::uint8_t>(ValueType::Int));
      i32(*i);
    } else {
      out_.push_back(static_cast<std::uint8_t>(ValueType::String));
      str(std::get<std::string>(v));
    }
  }
  void args(const NetArgs& a) {
    if (a.size() > 255) throw std::length_error("too many arguments to encode");
    out_.push_back(static_cast<std::uint8_t>(a.size()));
    for (const auto& v : a) value(v, 0);
  }
  void properties(const std::vector<Property>& p) {
    if (p.size() > 255) throw std::length_error("too many properties to encode");
    out_.push_back(static_cast<std::uint8_t>(p.size()));
    for (const auto& [k, v] : p) {
      str(k);
      value(v, 0);
    }
  }

 private:
  void str(const std::string& s) {
    if (s.size() > 0xFFFF) throw std::length_error("field too long to encode");
    putVarint(out_, static_cast<std::uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  std::vector<std::uint8_t>& out_;
  CallNames* names_;
};

// Reads fields from one record's payload, checking each; the first failure sticks.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n, CallNames* names) : p_(p), n_(n), names_(names) {}
  DecodeError error() const { return error_; }
  bool atEnd() const { return pos_ == n_; }

  void u8(std::uint8_t& v, int lo = 0, int hi = 255) {
    if (!need(1)) return;
    v = p_[pos_++];
    if (v < lo || v > hi) fail(DecodeError::OutOfRange);
  }
  void flag(bool& v) {
    if (!need(1)) return;
    const std::uint8_t b = p_[pos_++];
    if (b > 1) return fail(DecodeError::BadFlag);
    v = b == 1;
  }
  void u16(std::uint16_t& v, int hi = 0xFFFF) {
    std::uint32_t u = 0;
    if (!varint(u)) return;
    if (u > static_cast<std::uint32_t>(hi)) return fail(DecodeError::OutOfRange);
    v = static_cast<std::uint16_t>(u);
  }
  void u32(std::uint32_t& v) { varint(v); }
  void i32(std::int32_t& v, std::int32_t lo = INT32_MIN, std::int32_t hi = INT32_MAX) {
    std::uint32_t u = 0;
    if (!varint(u)) return;
    v = unzigzag(u);
    if (v < lo || v > hi) fail(DecodeError::OutOfRange);
  }
  void real(float& v) {
    if (!need(4)) return;
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(p_[pos_ + k]) << (8 * k);
    pos_ += 4;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) fail(DecodeError::NotFinite);
  }
  void name(std::string& s, std::size_t maxBytes, bool allowEmpty) {
    if (!str(s, maxBytes)) return;
    if (s.empty() && !allowEmpty) return fail(DecodeError::EmptyName);
    if (!isValidUtf8(s)) return fail(DecodeError::BadUtf8);
    if (!isValidName(s, maxBytes, true)) fail(DecodeError::BadName);
  }
  void text(std::string& s, std::size_t maxBytes) {
    if (!str(s, maxBytes)) return;
    if (!isValidUtf8(s)) fail(DecodeError::BadUtf8);
  }
  void call(std::string& s) {
    if (!need(1)) return;
    const std::uint8_t how = p_[pos_++];
    if (how == kCallSpelled || how == kCallNumbered) {
      name(s, kMaxMethodNameBytes, false);
      // Read without a table, a numbered name is only read: a number for it would be refused.
      if (failed() || how == kCallSpelled || !names_) return;
      if (!names_->add(s)) fail(DecodeError::TooManyCallNames);
      return;
    }
    const std::string* known = names_ ? names_->name(how - kCallByNumber) : nullptr;
    if (!known) return fail(DecodeError::UnknownCallNumber);
    s = *known;
  }
  void token(RejoinToken& t) {
    if (!need(t.size())) return;
    std::memcpy(t.data(), p_ + pos_, t.size());
    pos_ += t.size();
  }
  void value(NetValue& v, std::size_t maxString) {
    std::uint8_t tag = 0;
    if (!need(1)) return;
    tag = p_[pos_++];
    if (tag == static_cast<std::uint8_t>(ValueType::Int)) {
      std::int32_t i = 0;
      i32(i);
      v = i;
    } else if (tag == static_cast<std::uint8_t>(ValueType::String)) {
      std::string s;
      text(s, maxString);
      v = std::move(s);
    } else {
      fail(DecodeError::BadValueType);
    }
  }
  void args(NetArgs& a) {
    std::uint8_t count = 0;
    if (!need(1)) return;
    count = p_[pos_++];
    if (count > kMaxRpcArgs) return fail(DecodeError::TooManyArgs);
    a.resize(count);
    for (auto& v : a) {
      value(v, kMaxStringArgBytes);
      if (failed()) return;
    }
  }
  void properties(std::vector<Property>& props) {
    std::uint8_t count = 0;
    if (!need(1)) return;
    count = p_[pos_++];
    if (count > kMaxPropertiesPerPlayer) return fail(DecodeError::TooManyProperties);
    props.resize(count);
    for (auto& [k, v] : props) {
      name(k, kMaxPropertyKeyBytes, false);
      if (failed()) return;
      value(v, kMaxPropertyStringBytes);
      if (failed()) return;
    }
  }

 private:
  bool failed() const { return error_ != DecodeError::None; }
  void fail(DecodeError e) {
    if (!failed()) error_ = e;
  }
  bool need(std::size_t k) {
    if (failed()) return false;
    if (n_ - pos_ < k) {
      fail(DecodeError::LengthMismatch);
      return false;
    }
    return true;
  }
  bool varint(std::uint32_t& v) {
    if (failed()) return false;
    switch (getVarint(p_, n_, pos_, v)) {
      case VarintRead::Ok: return true;
      case VarintRead::Cut: fail(DecodeError::LengthMismatch); return false;
      case VarintRead::Bad: fail(DecodeError::BadVarint); return false;
    }
    return false;
  }
  bool str(std::string& s, std::size_t maxBytes) {
    std::uint32_t len = 0;
    if (!varint(len)) return false;
    if (len > maxBytes) {
      fail(DecodeError::StringTooLong);
      return false;
    }
    if (!need(len)) return false;
    s.assign(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return true;
  }

  const std::uint8_t* p_;
  std::size_t n_;
  CallNames* names_;
  std::size_t pos_ = 0;
  DecodeError error_ = DecodeError::None;
};

// One description of each record's fields, used for writing and for reading.
constexpr int kSeat = kMaxSeats;

template <class Io> void fields(Io& io, Hello& m) {
  io.name(m.appVersion, kMaxAppVersionBytes, false);
  io.name(m.nickname, kMaxNicknameBytes, true);
  io.flag(m.numberedCalls);
}
template <class Io> void fields(Io& io, CreateRoom& m) {
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.u8(m.maxPlayers, 1, kSeat);
  io.flag(m.isOpen);
  io.flag(m.isVisible);
}
template <class Io> void fields(Io& io, JoinRoom& m) { io.name(m.roomName, kMaxRoomNameBytes, false); }
template <class Io> void fields(Io& io, RejoinRoom& m) {
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.token(m.token);
  io.u32(m.received);
}
template <class Io> void fields(Io&, LeaveRoom&) {}
template <class Io> void fields(Io& io, SetNickname& m) { io.name(m.nickname, kMaxNicknameBytes, true); }
template <class Io> void fields(Io& io, SetProperty& m) {
  io.name(m.key, kMaxPropertyKeyBytes, false);
  io.value(m.value, kMaxPropertyStringBytes);
}
template <class Io> void fields(Io& io, SetMaster& m) { io.u8(m.seat, 1, kSeat); }
template <class Io> void fields(Io& io, SetRoomFlags& m) {
  io.flag(m.isOpen);
  io.flag(m.isVisible);
}
template <class Io> void fields(Io& io, Instantiate& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.name(m.templateName, kMaxTemplateNameBytes, false);
  io.real(m.x);
  io.real(m.y);
  io.real(m.rotation);
}
template <class Io> void fields(Io& io, Rpc& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.u8(m.targetSeat, 0, kSeat);
  io.call(m.method);
  io.args(m.args);
}
// An empty scene name takes the room back to waiting for its next match.
template <class Io> void fields(Io& io, LoadLevel& m) { io.name(m.sceneName, kMaxSceneNameBytes, true); }
template <class Io> void fields(Io&, Ping&) {}
template <class Io> void fields(Io& io, Received& m) { io.u32(m.count); }

template <class Io> void fields(Io&, Welcome&) {}
template <class Io> void fields(Io& io, RoomEntered& m) {
  io.flag(m.created);
  io.flag(m.rejoined);
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.u8(m.maxPlayers, 1, kSeat);
  io.flag(m.isOpen);
  io.flag(m.isVisible);
  io.u8(m.yourSeat, 1, kSeat);
  io.u8(m.masterSeat, 1, kSeat);
  io.token(m.token);
  io.u16(m.nextObjectIndex, kMaxObjectsPerPlayer);
  io.name(m.sceneName, kMaxSceneNameBytes, true);
  io.flag(m.resumed);
  io.u32(m.receivedFromYou);
}
template <class Io> void fields(Io& io, PlayerPresent& m) {
  io.u8(m.seat, 1, kSeat);
  io.name(m.nickname, kMaxNicknameBytes, true);
  io.flag(m.active);
  io.properties(m.properties);
}
template <class Io> void fields(Io& io, ObjectPresent& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.u8(m.ownerSeat, 1, kSeat);
  io.name(m.templateName, kMaxTemplateNameBytes, false);
  io.real(m.x);
  io.real(m.y);
  io.real(m.rotation);
}
template <class Io> void fields(Io&, RoomReady&) {}
template <class Io> void fields(Io& io, JoinFailed& m) {
  std::uint8_t op = static_cast<std::uint8_t>(m.op);
  io.u8(op, 0, 2);
  m.op = static_cast<JoinOp>(op);
  io.u8(m.code, 1, 255);
}
template <class Io> void fields(Io& io, PlayerEntered& m) {
  io.u8(m.seat, 1, kSeat);
  io.name(m.nickname, kMaxNicknameBytes, true);
}
template <class Io> void fields(Io& io, PlayerLeft& m) {
  io.u8(m.seat, 1, kSeat);
  io.u8(m.newMasterSeat, 0, kSeat);
}
template <class Io> void fields(Io& io, PlayerActivity& m) {
  io.u8(m.seat, 1, kSeat);
  io.flag(m.active);
}
template <class Io> void fields(Io& io, MasterChanged& m) { io.u8(m.seat, 1, kSeat); }
template <class Io> void fields(Io& io, PropertyChanged& m) {
  io.u8(m.seat, 1, kSeat);
  io.name(m.key, kMaxPropertyKeyBytes, false);
  io.value(m.value, kMaxPropertyStringBytes);
}
template <class Io> void fields(Io& io, NicknameChanged& m) {
  io.u8(m.seat, 1, kSeat);
  io.name(m.nickname, kMaxNicknameBytes, true);
}
template <class Io> void fields(Io& io, ObjectCreated& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.u8(m.ownerSeat, 1, kSeat);
  io.name(m.templateName, kMaxTemplateNameBytes, false);
  io.real(m.x);
  io.real(m.y);
  io.real(m.rotation);
}
template <class Io> void fields(Io& io, RpcCall& m) {
  io.u8(m.senderSeat, 1, kSeat);
  io.i32(m.objectId, 1, INT32_MAX);
  io.call(m.method);
  io.args(m.args);
}
template <class Io> void fields(Io& io, SceneChanged& m) { io.name(m.sceneName, kMaxSceneNameBytes, true); }
template <class Io> void fields(Io& io, RoomFlags& m) {
  io.flag(m.isOpen);
  io.flag(m.isVisible);
}
template <class Io> void fields(Io&, Pong&) {}
template <class Io> void fields(Io&, LeftRoom&) {}
template <class Io> void fields(Io& io, ReceivedFromYou& m) { io.u32(m.count); }
template <class Io> void fields(Io& io, RoomElsewhere& m) {
  std::uint8_t op = static_cast<std::uint8_t>(m.op);
  io.u8(op, 0, 2);
  m.op = static_cast<JoinOp>(op);
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.text(m.url, kMaxNodeUrlBytes);
}

template <class Variant>
void encodeRecord(const Variant& record, std::uint8_t firstKind, std::vector<std::uint8_t>& out, CallNames* names) {
  out.push_back(static_cast<std::uint8_t>(firstKind + record.index()));
  // One byte for the length, which almost every record needs; more are made room for after.
  const std::size_t lengthAt = out.size();
  out.push_back(0);
  Writer w(out, names);
  std::visit([&](const auto& m) { fields(w, const_cast<std::decay_t<decltype(m)>&>(m)); }, record);
  const std::size_t len = out.size() - lengthAt - 1;
  if (len > 0xFFFF) throw std::length_error("record too long to encode");
  std::vector<std::uint8_t> length;
  putVarint(length, static_cast<std::uint32_t>(len));
  out[lengthAt] = length[0];
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(lengthAt) + 1, length.begin() + 1, length.end());
}

// Builds the variant alternative for a kind index at run time.
template <class Variant, std::size_t I = 0>
bool emplaceKind(Variant& v, std::size_t index) {
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      v.template emplace<I>();
      return true;
    }
    return emplaceKind<Variant, I + 1>(v, index);
  } else {
    return false;
  }
}

template <class Variant>
DecodeError decodeRecords(const std::uint8_t* data, std::size_t size, std::uint8_t firstKind, std::vector<Variant>& out,
                          CallNames* names) {
  std::size_t pos = WireCodec::kHeaderBytes;
  if (pos == size) return DecodeError::EmptyMessage;
  while (pos < size) {
    if (out.size() == kMaxRecordsPerMessage) return DecodeError::TooManyRecords;
    const std::uint8_t kind = data[pos++];
    std::uint32_t len = 0;
    const VarintRead lengthRead = getVarint(data, size, pos, len);
    if (lengthRead == VarintRead::Cut) return DecodeError::Truncated;
    if (lengthRead == VarintRead::Bad || len > 0xFFFF) return DecodeError::BadVarint;
    if (size - pos < len) return DecodeError::Truncated;
    Variant record;
    if (kind < firstKind || !emplaceKind(record, kind - firstKind)) return DecodeError::UnknownKind;
    Reader r(data + pos, len, names);
    std::visit([&](auto& m) { fields(r, m); }, record);
    DecodeError e = r.error();
    if (e == DecodeError::None && !r.atEnd()) e = DecodeError::LengthMismatch;
    if (e != DecodeError::None) return e;
    out.push_back(std::move(record));
    pos += len;
  }
  return DecodeError::None;
}

template <class Variant>
DecodeError decodeMessage(const std::uint8_t* data, std::size_t size, std::size_t maxBytes,
                          std::uint8_t firstKind, std::vector<Variant>& out, CallNames* names) {
  out.clear();
  if (size > maxBytes) return DecodeError::MessageTooLarge;
  if (size < WireCodec::kHeaderBytes || data[0] != kMagic) return DecodeError::BadHeader;
  if (data[1] != kProtocolVersion) return DecodeError::UnsupportedVersion;
  const std::size_t namesBefore = names ? names->size() : 0;
  const DecodeError e = decodeRecords(data, size, firstKind, out, names);
  if (e != DecodeError::None) {
    // Nothing of a rejected message counts, the names it numbered neither.
    out.clear();
    if (names) names->truncate(namesBefore);
  }
  return e;
}

}  // namespace

void WireCodec::beginMessage(std::vector<std::uint8_t>& out) {
  out.push_back(kMagic);
  out.push_back(kProtocolVersion);
}

void WireCodec::encode(const ClientRecord& record, std::vector<std::uint8_t>& out, CallNames* names) {
  encodeRecord(record, kFirstClientKind, out, names);
}

void WireCodec::encode(const ServerRecord& record, std::vector<std::uint8_t>& out, CallNames* names) {
  encodeRecord(record, kFirstServerKind, out, names);
}

DecodeError WireCodec::decode(const std::uint8_t* data, std::size_t size, std::vector<ClientRecord>& out,
                              CallNames* names) {
  return decodeMessage(data, size, kMaxClientMessageBytes, kFirstClientKind, out, names);
}

DecodeError WireCodec::decode(const std::uint8_t* data, std::size_t size, std::vector<ServerRecord>& out,
                              CallNames* names) {
  return decodeMessage(data, size, kMaxServerMessageBytes, kFirstServerKind, out, names);
}

const char* WireCodec::errorText(DecodeError error) {
  switch (error) {
    case DecodeError::None: return "no error";
    case DecodeError::MessageTooLarge: return "message too large";
    case DecodeError::BadHeader: return "bad message header";
    case DecodeError::UnsupportedVersion: return "unsupported protocol version";
    case DecodeError::EmptyMessage: return "message holds no records";
    case DecodeError::TooManyRecords: return "too many records in one message";
    case DecodeError::Truncated: return "truncated record";
    case DecodeError::UnknownKind: return "unknown record kind";
    case DecodeError::LengthMismatch: return "record length does not match its fields";
    case DecodeError::StringTooLong: return "string too long";
    case DecodeError::EmptyName: return "empty name";
    case DecodeError::BadUtf8: return "string is not valid UTF-8";
    case DecodeError::BadName: return "name holds control characters";
    case DecodeError::BadFlag: return "flag is neither 0 nor 1";
    case DecodeError::BadValueType: return "unknown value type";
    case DecodeError::TooManyArgs: return "too many arguments";
    case DecodeError::TooManyProperties: return "too many properties";
    case DecodeError::OutOfRange: return "value out of range";
    case DecodeError::NotFinite: return "number is not finite";
    case DecodeError::BadVarint: return "integer runs past 32 bits";
    case DecodeError::UnknownCallNumber: return "call by a number no name was given";
    case DecodeError::TooManyCallNames: return "too many call names numbered";
  }
  return "unknown error";
}

}  // namespace platform::wire
