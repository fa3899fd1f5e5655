// Must not compile: a handler of "Done" takes the table colour as an integer.
#include <string>

#include "room/call_seam.h"

struct Look : engine::Component {
  static constexpr room::Carrier kCarrier = room::Carrier::TableLook;
  void Done(const room::CallSender&, const std::string&) {}
};

void probe(room::NetworkView& view) { room::CallsOf<Look>(view).on<room::call::Done>(&Look::Done); }
