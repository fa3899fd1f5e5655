#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/tab_store.h"

namespace room {

// What this tab keeps of the seat it plays in, so that a reloaded page (or one the browser
// discarded in the background) comes back to it: the room and the seat's rejoin token, and
// this phone's own part of the match that no other phone knows: its stack, how far it has put,
// its missed turns and whether it is out.
struct SeatRecord {
  std::string room;   // the room's name, as the service knows it
  std::string token;  // the seat's rejoin token, 32 hex digits
  std::vector<std::int32_t> stack;  // card indices of the seat's stack, in order
  std::int32_t current = 0;         // the next card to put
  std::int32_t left = 0;            // minus the puts made (cards held: stack size + left)
  std::int32_t missed = 0;          // missed turns in a row
  bool out = false;

  bool operator==(const SeatRecord&) const = default;
};

// Reads and writes the record in the tab's store. What does not hold together (a cut or edited
// value, a card that is not in the deck, a position past the stack) reads as no record.
class SeatMemory {
 public:
  static constexpr std::size_t kMaxStack = 5 * 52 * 4;  // far more than a match deals and captures
  static constexpr std::int32_t kDeckSize = 52;

  explicit SeatMemory(platform::TabStore& store) : store_(store) {}

  std::optional<SeatRecord> load() const;
  void save(const SeatRecord& record);
  void clear();

 private:
  platform::TabStore& store_;
};

}  // namespace room
