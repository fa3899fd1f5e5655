/*
 * Appends a record's fields to a byte buffer in the form Reader expects, through methods of the
 * same names. Parameters without a name are limits that Reader checks; they stay in the signatures
 * so that one fields() template works with both classes. Exceptions can come after part of a
 * record is written, and those bytes stay in the buffer.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/wire/call_names.h"
#include "platform/net/wire/wire_message.h"
#include "platform/net/wire/wire_varint.h"

namespace platform::wire::detail {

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
  // The first use of a name sends kCallNumbered and the text; if it got number 0, the next use is
  // the single byte 2. The table changes while writing, so the bytes must reach the reader in this
  // order, or its numbers no longer match. When add refuses the name, it goes out spelled.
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
    // The count is one byte, so 256 would go out as 0.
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

}  // namespace platform::wire::detail
