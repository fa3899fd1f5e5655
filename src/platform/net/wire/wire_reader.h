/*
 * Parses one record's payload field by field, moving a cursor over bytes it does not own. Each
 * read first makes sure that no earlier read failed and that enough bytes are left, so fields()
 * can call one after another without checking in between. Once it returns, error() tells whether a
 * field was bad and atEnd() whether the payload was used up. After an error the fields may hold
 * partial or rejected values, so the record must not be used. Reading a call name can also add to
 * the CallNames table.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/wire/call_names.h"
#include "platform/net/wire/wire_codec.h"
#include "platform/net/wire/wire_message.h"
#include "platform/net/wire/wire_text.h"
#include "platform/net/wire/wire_varint.h"

namespace platform::wire::detail {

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
    // Checked before narrowing: 65537 cast to 16 bits would be 1 and pass.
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
    // Puts the bytes together low byte first, whatever the host's own order: 00 00 80 3F gives
    // 0x3F800000, which is 1.0. The cast comes before the shift because a shift by 24 could
    // overflow int.
    for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(p_[pos_ + k]) << (8 * k);
    pos_ += 4;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) fail(DecodeError::NotFinite);
  }
  void name(std::string& s, std::size_t maxBytes, bool allowEmpty) {
    if (!str(s, maxBytes)) return;
    if (s.empty() && !allowEmpty) return fail(DecodeError::EmptyName);
    if (!isValidUtf8(s)) return fail(DecodeError::BadUtf8);
    // Emptiness, length and UTF-8 are settled by now, so what is left to fail here is a control
    // character.
    if (!isValidName(s, maxBytes, true)) fail(DecodeError::BadName);
  }
  void text(std::string& s, std::size_t maxBytes) {
    if (!str(s, maxBytes)) return;
    if (!isValidUtf8(s)) fail(DecodeError::BadUtf8);
  }
  void call(std::string& s) {
    if (!need(1)) return;
    // 0 and 1 are followed by the name itself; from 2 on the byte is the number plus 2, so 5 means
    // number 3. Numbers follow the order in which names were added, so records must be read in the
    // order they were written.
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
    // Checked before resize, so one byte cannot ask for more than 16 elements.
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
    // A key that occurs twice is kept twice, in the order received.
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
    // Written as a subtraction because pos_ never passes n_, so it cannot wrap, whereas pos_ + k
    // could.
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
    // Comes before need(), so a length of 65 for a nickname is StringTooLong even when the payload
    // is cut short.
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

}  // namespace platform::wire::detail
