#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/room_client.h"
#include "room/room_calls.h"

namespace room {

// The receiving side's check of every call against the service's sender stamp: a known call on
// the object kind it travels on, with the listed argument types, from a player who may send it.
// What fails is dropped and logged once per sender and call name.
class CallGate {
 public:
  // The call's table entry when it may run here, else null (and logged).
  const CallSpec* admit(engine::App& app, const platform::RoomClient& client, Carrier carrier,
                        std::int32_t objectId, std::string_view name, const platform::NetArgs& args, int sender);
  // Drops a call for a reason the receiver found itself (a tag that does not match, a winner
  // its own test disagrees with).
  void refuse(engine::App& app, std::string_view name, int sender, std::string_view why);

 private:
  std::vector<std::pair<int, std::string>> logged_;
};

inline std::int32_t intArg(const platform::NetArgs& args, std::size_t i) { return std::get<std::int32_t>(args[i]); }
inline const std::string& textArg(const platform::NetArgs& args, std::size_t i) { return std::get<std::string>(args[i]); }

}  // namespace room
