/*
 * Stores a seat under seven keys in the tab's store and reads them back as a whole or not at all.
 * load() parses the stack before it checks the numbers, because the ranges of current and left
 * depend on the stack's size. save() checks nothing, so a record without a valid room and token is
 * written but reads back as none.
 */
#include "room/seat_memory.h"

#include <charconv>

namespace room {

namespace {

constexpr const char* kRoom = "seat.room";
constexpr const char* kToken = "seat.token";
constexpr const char* kStack = "seat.stack";
constexpr const char* kCurrent = "seat.current";
constexpr const char* kLeft = "seat.left";
constexpr const char* kMissed = "seat.missed";
constexpr const char* kOut = "seat.out";

bool isToken(const std::string& t) {
  if (t.size() != 32) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool isRoomName(const std::string& r) {
  if (r.empty() || r.size() > 64) return false;
  // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would be
  // negative and count as control characters.
  for (char c : r)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string joined(const std::vector<std::int32_t>& values) {
  std::string out;
  out.reserve(values.size() * 3);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

// Card indices, comma-separated; nothing at all for text that is not exactly that.
std::optional<std::vector<std::int32_t>> cardsOf(const std::string& text) {
  std::vector<std::int32_t> out;
  // Empty text is a valid empty stack, not a failure: a seat saved before it has cards must still
  // load.
  if (text.empty()) return out;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    std::int32_t v = 0;
    auto [next, error] = std::from_chars(at, end, v);
    if (error != std::errc() || v < 0 || v >= SeatMemory::kDeckSize || out.size() >= SeatMemory::kMaxStack) {
      return std::nullopt;
    }
    out.push_back(v);
    at = next;
    if (at < end && *at++ != ',') return std::nullopt;
    // The line above has stepped over the comma, so "12," would end the loop as if complete; this
    // check refuses it. "12,5" reads as 12 and 5.
    if (at == end && text.back() == ',') return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<SeatRecord> SeatMemory::load() const {
  SeatRecord r;
  r.room = store_.getString(kRoom);
  r.token = store_.getString(kToken);
  if (!isRoomName(r.room) || !isToken(r.token)) return std::nullopt;
  auto stack = cardsOf(store_.getString(kStack));
  if (!stack) return std::nullopt;
  r.stack = std::move(*stack);
  r.current = store_.getInt(kCurrent);
  r.left = store_.getInt(kLeft);
  r.missed = store_.getInt(kMissed);
  const std::int32_t out = store_.getInt(kOut);
  const auto size = static_cast<std::int32_t>(r.stack.size());
  // With a stack of 20 cards, current may run from 0 to 20, where 20 is just past the last card,
  // and left from -20 to 0.
  if (r.current < 0 || r.current > size || r.left > 0 || r.left < -size || r.missed < 0 || r.missed > 99 ||
      (out != 0 && out != 1)) {
    return std::nullopt;
  }
  r.out = out == 1;
  return r;
}

void SeatMemory::save(const SeatRecord& r) {
  store_.setString(kRoom, r.room);
  store_.setString(kToken, r.token);
  store_.setString(kStack, joined(r.stack));
  store_.setInt(kCurrent, r.current);
  store_.setInt(kLeft, r.left);
  store_.setInt(kMissed, r.missed);
  store_.setInt(kOut, r.out ? 1 : 0);
}

void SeatMemory::clear() {
  // A key added to save() has to be added here too, or its old value outlives the seat.
  for (const char* key : {kRoom, kToken, kStack, kCurrent, kLeft, kMissed, kOut}) store_.erase(key);
}

}  // namespace room
