#pragma once
#include "platform/engine/app.h"
#include "room/call_seam.h"

namespace room {

// The room table's four looks (the object's children 0 to 3). Every phone sends its own table
// colour when the scene starts; each "Done" that arrives shows its look.
class SelectTableMultiplayer : public engine::Component {
 public:
  static constexpr Carrier kCarrier = Carrier::TableLook;
  void start() override;

  // ---- calls on the table look's network object
  void Done(const CallSender& from, std::int32_t n);
  static void addCalls(CallsOf<SelectTableMultiplayer> calls);
};

}  // namespace room
