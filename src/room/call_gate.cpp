#include "room/call_gate.h"

#include <algorithm>

namespace room {

const CallSpec* CallGate::admit(engine::App& app, const platform::RoomClient& client, Carrier carrier,
                                std::int32_t objectId, std::string_view name, const platform::NetArgs& args,
                                int sender) {
  const CallSpec* spec = findCall(name);
  if (!spec || spec->carrier != carrier) {
    refuse(app, name, sender, "not a call of this object");
    return nullptr;
  }
  if (!argsMatch(*spec, args)) {
    refuse(app, name, sender, "arguments of the wrong count or type");
    return nullptr;
  }
  if (spec->sender == Sender::SeatOwner) {
    const platform::NetworkObject* o = client.findObject(objectId);
    if (!o || o->ownerSeat != sender) {
      refuse(app, name, sender, "the seat is not the sender's");
      return nullptr;
    }
  }
  if (spec->sender == Sender::RoomMaster && sender != client.masterSeat()) {
    refuse(app, name, sender, "the sender is not the room master");
    return nullptr;
  }
  if (spec->ownSeatArg >= 0 && intArg(args, static_cast<std::size_t>(spec->ownSeatArg)) != seatIdOfPlayer(sender)) {
    refuse(app, name, sender, "it names a seat that is not the sender's");
    return nullptr;
  }
  return spec;
}

void CallGate::refuse(engine::App& app, std::string_view name, int sender, std::string_view why) {
  const auto key = std::make_pair(sender, std::string(name));
  if (std::find(logged_.begin(), logged_.end(), key) != logged_.end()) return;
  logged_.push_back(key);
  std::string line = "Room call dropped: \"";
  line.append(name.substr(0, 40)).append("\" from seat ").append(std::to_string(sender)).append(": ").append(why);
  app.log(line);
}

}  // namespace room
