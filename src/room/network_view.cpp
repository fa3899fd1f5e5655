/*
 * Ties a screen object to the room session under its network id. Outgoing calls go through the
 * session's client; incoming ones enter at receive, which has the call table find the runner by
 * name and logs those that could not run. Ownership is asked of the client each time, not stored
 * here. Without a session, sends return false and the ownership queries give false, 0 or an empty
 * string.
 */
#include "room/network_view.h"

#include <algorithm>

#include "room/room_session.h"

namespace room {

// ---- CallTable

void CallTable::addRunner(std::string name, Runner run) {
  // Adding a name again replaces its runner in place, so each name has one entry and run can stop
  // at the first match.
  for (Entry& e : entries_) {
    if (e.name == name) {
      e.run = std::move(run);
      return;
    }
  }
  entries_.push_back({std::move(name), std::move(run)});
}

CallTable::Outcome CallTable::run(NetworkView& view, std::string_view name, const platform::NetArgs& args,
                                  const CallSender& from) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return e.run(view, args, from);
  }
  return Outcome::NoSuchCall;
}

// ---- NetworkView

void NetworkView::onShown() {
  // A failed registration leaves the flag false, so a later onShown tries again.
  if (registered_) return;
  if (RoomSession* session = RoomSession::of(app())) registered_ = session->registerView(*this);
}

void NetworkView::onDestroy() {
  // A view that was refused a taken id has nothing to give back.
  if (!registered_) return;
  registered_ = false;
  if (RoomSession* session = RoomSession::of(app())) session->unregisterView(*this);
}

bool NetworkView::isMine() const {
  RoomSession* session = RoomSession::of(app());
  return session && session->client().isMine(viewId_);
}

int NetworkView::ownerSeat() const {
  RoomSession* session = RoomSession::of(app());
  if (!session) return 0;
  const platform::NetworkObject* o = session->client().findObject(viewId_);
  if (!o) return 0;
  // Owner 0 resolves to the current room master, so the result changes when that role moves.
  return o->ownerSeat == 0 ? session->client().masterSeat() : o->ownerSeat;
}

std::string NetworkView::ownerNickname() const {
  RoomSession* session = RoomSession::of(app());
  return session ? session->client().ownerNickname(viewId_) : std::string();
}

bool NetworkView::rpcArgs(std::string_view method, platform::NetArgs args, platform::RpcTarget target) {
  RoomSession* session = RoomSession::of(app());
  return session && session->client().rpc(viewId_, method, std::move(args), target);
}

CallTable::Outcome NetworkView::receive(const std::string& method, const platform::NetArgs& args,
                                       const CallSender& from) {
  const CallTable::Outcome outcome = calls.run(*this, method, args, from);
  if (outcome != CallTable::Outcome::Ran && outcome != CallTable::Outcome::Refused) noteDropped(method, outcome);
  return outcome;
}

void NetworkView::noteDropped(const std::string& method, CallTable::Outcome why) {
  // Once per call name, and a bounded list: a phone that floods bad calls cannot flood the log.
  constexpr std::size_t kMaxLogged = 16;
  // Only the name is compared: a later drop of the same call for another reason is not logged, nor
  // is a seventeenth name.
  if (loggedDrops_.size() >= kMaxLogged ||
      std::find(loggedDrops_.begin(), loggedDrops_.end(), method) != loggedDrops_.end()) {
    return;
  }
  loggedDrops_.push_back(method);
  const char* reason = why == CallTable::Outcome::NoSuchCall       ? "no such call"
                       : why == CallTable::Outcome::WrongArguments ? "wrong arguments"
                                                                   : "no component to run it";
  app().log("Call '" + method + "' on " + std::to_string(viewId_) + " dropped: " + reason);
}

}  // namespace room
