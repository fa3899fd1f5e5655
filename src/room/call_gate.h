#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/wire/net_value.h"
#include "room/network_view.h"
#include "room/room_calls.h"

namespace room {

// The receiving side's rule for a call of the room game, against the service's sender stamp:
// from a player who may send it (the owner of the seat it travels on, the room master, or this
// phone itself), naming the sender's own seat where the call names one. Why it refuses the
// call, or nothing when the call may run. `carrierOwner` is the service seat of the player who
// owns the object the call came on (-1 when this phone does not know the object); `args` have
// the count and types the rule names.
std::optional<std::string_view> refusal(const CallRule& rule, int carrierOwner, const platform::NetArgs& args,
                                        const CallSender& from);

// The room table's log of dropped calls: a drop is logged once per sender and call name for
// the life of the table, so a phone that floods forged calls cannot flood the log. It sits on
// the room manager's object, as the App's one instance of its kind.
class CallGate : public engine::Component {
 public:
  static CallGate* of(const engine::App& app) { return app.instance<CallGate>(); }
  void refuse(std::string_view name, const CallSender& from, std::string_view why);

 private:
  std::vector<std::pair<int, std::string>> logged_;
};

}  // namespace room
