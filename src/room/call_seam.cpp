#include "room/call_seam.h"

#include "room/room_session.h"

namespace room::seam {

namespace {

// The service seat of the player who owns the view's object, or -1 when this phone does not
// know the object.
int ownerOf(const NetworkView& view) {
  RoomSession* session = RoomSession::of(view.app());
  const platform::NetworkObject* o = session ? session->client().findObject(view.viewId()) : nullptr;
  return o ? o->ownerSeat : -1;
}

}  // namespace

bool admit(NetworkView& view, const CallRule& rule, const platform::NetArgs& args, const CallSender& from) {
  const bool byOwner = rule.sender == Sender::SeatOwner || rule.sender == Sender::OwnPhone;
  const auto why = refusal(rule, byOwner ? ownerOf(view) : -1, args, from);
  if (!why) return true;
  drop(view, rule, from, *why);
  return false;
}

void drop(NetworkView& view, const CallRule& rule, const CallSender& from, std::string_view why) {
  // Outside a room table (no gate) the call is dropped all the same, unlogged.
  if (CallGate* gate = CallGate::of(view.app())) gate->refuse(rule.name, from, why);
}

}  // namespace room::seam
