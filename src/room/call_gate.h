#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/app.h"
#include "room/network_view.h"
#include "room/room_calls.h"

namespace room {

// The receiving side's check of every call against the service's sender stamp: a call of the
// vocabulary, from a player who may send it (its seat's owner, or the room master), naming the
// sender's own seat where the call names one. What fails is dropped and logged once per sender
// and call name. Argument count and types are the network view's to check.
class CallGate {
 public:
  static constexpr std::int32_t kNoSeatArg = std::numeric_limits<std::int32_t>::min();

  // `ownerSeat`: the seat of the player owning the object the call came on (0 for the scene's
  // objects); `seatArg`: the seat identifier the call names, if it names one.
  bool admit(engine::App& app, std::string_view name, const CallSender& from, int ownerSeat,
             std::int32_t seatArg = kNoSeatArg);
  // Drops a call for a reason the receiver found itself (a tag that does not match, a winner
  // its own test disagrees with).
  void refuse(engine::App& app, std::string_view name, const CallSender& from, std::string_view why);

 private:
  std::vector<std::pair<int, std::string>> logged_;
};

}  // namespace room
