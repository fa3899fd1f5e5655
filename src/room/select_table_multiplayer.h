#pragma once
#include "platform/engine/app.h"
#include "platform/net/net_value.h"

namespace room {

// The room table's four looks (the object's children 0 to 3). Every phone sends its own table
// colour when the scene starts; each "Done" that arrives shows its look.
class SelectTableMultiplayer : public engine::Component {
 public:
  void start() override;

  void onCall(std::string_view name, const platform::NetArgs& args, int sender);
  void Done(std::int32_t n);
};

}  // namespace room
