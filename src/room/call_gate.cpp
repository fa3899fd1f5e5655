/*
 * Decides whether a received room call may run, testing in turn that its name is known, that its
 * sender may make it and that a seat it must name as its own is the sender's. The first failed
 * test goes to refuse for logging, and the false result tells the receiver to drop the call.
 */
#include "room/call_gate.h"

#include <algorithm>

namespace room {

bool CallGate::admit(engine::App& app, std::string_view name, const CallSender& from, int ownerSeat,
                     std::int32_t seatArg) {
  const CallRule* rule = findCall(name);
  if (!rule) {
    refuse(app, name, from, "not a call of the room game");
    return false;
  }
  if (rule->sender == Sender::SeatOwner && ownerSeat != from.seat) {
    refuse(app, name, from, "the seat is not the sender's");
    return false;
  }
  if (rule->sender == Sender::RoomMaster && !from.isMaster) {
    refuse(app, name, from, "the sender is not the room master");
    return false;
  }
  if (rule->ownSeatArg >= 0 && seatArg != seatIdOfPlayer(from.seat)) {
    refuse(app, name, from, "it names a seat that is not the sender's");
    return false;
  }
  return true;
}

void CallGate::refuse(engine::App& app, std::string_view name, const CallSender& from, std::string_view why) {
  const auto key = std::make_pair(from.seat, std::string(name));
  // The reason is not part of the key: a repeat from the same seat and name stays silent even for
  // a different reason.
  if (std::find(logged_.begin(), logged_.end(), key) != logged_.end()) return;
  logged_.push_back(key);
  std::string line = "Room call dropped: \"";
  line.append(name.substr(0, 40)).append("\" from seat ").append(std::to_string(from.seat)).append(": ").append(why);
  app.log(line);
}

}  // namespace room
