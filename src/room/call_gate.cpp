/*
 * Checks a received room call against its rule, sender first and then the seat it names, and gives
 * the first reason that fails. The check keeps no state; admit() hands its reason to the gate,
 * whose list only decides whether a line is logged.
 */
#include "room/call_gate.h"

#include <algorithm>

namespace room {

std::optional<std::string_view> refusal(const CallRule& rule, int carrierOwner, const platform::NetArgs& args,
                                        const CallSender& from) {
  switch (rule.sender) {
    case Sender::Anyone: break;
    case Sender::SeatOwner:
      if (carrierOwner != from.seat) return "the seat is not the sender's";
      break;
    case Sender::OwnPhone:
      if (carrierOwner != from.seat) return "the seat is not the sender's";
      if (!from.isLocal) return "a call for the sender's own phone alone";
      break;
    case Sender::RoomMaster:
      if (!from.isMaster) return "the sender is not the room master";
      break;
  }
  if (rule.ownSeatArg >= 0) {
    const auto at = static_cast<std::size_t>(rule.ownSeatArg);
    // A negative ownSeatArg skips this test; a missing or non-integer argument gives null and is
    // refused like a wrong seat.
    const std::int32_t* seat = at < args.size() ? std::get_if<std::int32_t>(&args[at]) : nullptr;
    if (!seat || *seat != seatIdOfPlayer(from.seat)) return "it names a seat that is not the sender's";
  }
  return std::nullopt;
}

void CallGate::refuse(std::string_view name, const CallSender& from, std::string_view why) {
  const auto key = std::make_pair(from.seat, std::string(name));
  if (std::find(logged_.begin(), logged_.end(), key) != logged_.end()) return;
  logged_.push_back(key);
  std::string line = "Room call dropped: \"";
  // Only the printed name is cut to 40 characters; the key holds it whole.
  line.append(name.substr(0, 40)).append("\" from seat ").append(std::to_string(from.seat)).append(": ").append(why);
  app().log(line);
}

}  // namespace room
