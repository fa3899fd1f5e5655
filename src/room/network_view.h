#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/wire/net_value.h"
#include "platform/net/client/rpc_target.h"

namespace room {

// Who sent a remote call, as the service stamped it. The sender's right to send the call is
// checked before anything acts on it (the room game's calls: room/call_seam.h).
struct CallSender {
  int seat = 0;           // the sender's seat in the room, 1 to 5
  bool isLocal = false;   // this phone itself: a call to all runs here inside the send
  bool isMaster = false;  // the sender is the room master as this phone sees it on arrival
};

// Turning a call's arguments into a handler's parameters. A handler's parameters are
// std::int32_t (int) or std::string (by value or const&), in the order the call carries them;
// a first parameter `const CallSender&` receives the sender.
namespace call_args {

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;
template <class T>
inline constexpr bool isWireType = std::is_same_v<Plain<T>, std::int32_t> || std::is_same_v<Plain<T>, std::string>;

template <class... P>
constexpr bool takesSender() {
  if constexpr (sizeof...(P) == 0) {
    return false;
  } else {
    return std::is_same_v<Plain<std::tuple_element_t<0, std::tuple<P...>>>, CallSender>;
  }
}

// The wire parameters of a handler with parameters P..., without a leading sender.
template <class... P>
struct Wire;
template <>
struct Wire<> {
  using type = std::tuple<>;
};
template <class First, class... Rest>
struct Wire<First, Rest...> {
  using type = std::conditional_t<takesSender<First>(), std::tuple<Plain<Rest>...>, std::tuple<Plain<First>, Plain<Rest>...>>;
};

template <class... W, std::size_t... I>
bool fitTuple(const platform::NetArgs& args, std::tuple<W...>*, std::index_sequence<I...>) {
  static_assert((isWireType<W> && ...), "call parameters are std::int32_t or std::string");
  return args.size() == sizeof...(W) && (std::holds_alternative<W>(args[I]) && ...);
}
// Whether `args` are, in number and type, what a handler with parameters P... takes.
template <class... P>
bool fit(const platform::NetArgs& args) {
  using W = typename Wire<P...>::type;
  return fitTuple(args, static_cast<W*>(nullptr), std::make_index_sequence<std::tuple_size_v<W>>{});
}

template <class C, class R, class... P, std::size_t... I>
R invokeWith(C& target, R (C::*method)(P...), const platform::NetArgs& args, const CallSender& from,
             std::index_sequence<I...>) {
  using W = typename Wire<P...>::type;
  if constexpr (takesSender<P...>()) {
    return (target.*method)(from, std::get<std::tuple_element_t<I, W>>(args[I])...);
  } else {
    return (target.*method)(std::get<std::tuple_element_t<I, W>>(args[I])...);
  }
}
// Runs `method` on `target` with `args`, which fit<P...>() has accepted.
template <class C, class R, class... P>
R invoke(C& target, R (C::*method)(P...), const platform::NetArgs& args, const CallSender& from) {
  constexpr std::size_t wire = sizeof...(P) - (takesSender<P...>() ? 1 : 0);
  return invokeWith(target, method, args, from, std::make_index_sequence<wire>{});
}

}  // namespace call_args

class NetworkView;

// The calls a NetworkView answers, by name. A handler is a member function of a component on
// the view's own object, found when the call arrives (so no pointer outlives its component):
//
//   view.calls.add("GoMiddle", &GamePlay::GoMiddle);   // void GoMiddle(std::string tag, int seatId, int card)
//   view.calls.add("GameOver", &PlayWithFriendsGameManager::GameOver);
//                                   // void GameOver(const CallSender& from, int winnerSeatId)
//
// Parameters are as call_args says. A call whose arguments differ in number or type from the
// handler's runs nothing. A runner added with addRunner decides for itself how the call runs
// (the room game's calls pass their senders' rights first, room/call_seam.h).
class CallTable {
 public:
  enum class Outcome { Ran, NoSuchCall, WrongArguments, NoComponent, Refused };
  using Runner = std::function<Outcome(NetworkView&, const platform::NetArgs&, const CallSender&)>;

  template <class C, class... P>
  void add(std::string name, void (C::*method)(P...));
  void addRunner(std::string name, Runner run);
  // Runs the named call on `view`'s object.
  Outcome run(NetworkView& view, std::string_view name, const platform::NetArgs& args, const CallSender& from) const;

 private:
  struct Entry {
    std::string name;
    Runner run;
  };
  std::vector<Entry> entries_;
};

// Gives its screen object a network id and answers the remote calls addressed to that id.
//
// Ids 1 to 999 are objects fixed in a scene, the same on every phone (the room manager, the
// middle pile...); ids 1000 * seat + n are objects made with RoomClient::instantiate (a seat
// object and its replicas on the other phones). The view registers with the App's RoomSession
// when its object first appears (for a scene id this also makes the object known to the
// client) and unregisters when its object is destroyed, so a call that arrives before the
// object exists, or after it is gone, changes nothing. One live view per id on a phone: a
// second view with a taken id stays unregistered and receives nothing. The room game's objects
// get theirs through room/call_seam.h, which binds and sends by the call table.
//
//   auto& view = obj.addComponent<room::NetworkView>(1001);   // the id goes in at creation
//   view.calls.add("PutButton1", &PlayWithFriendsGameManager::PutButton1);
//   view.rpc("PutButton1", platform::RpcTarget::all(), std::int32_t{1001});
class NetworkView : public engine::Component {
 public:
  explicit NetworkView(std::int32_t viewId) : viewId_(viewId) {}

  std::int32_t viewId() const { return viewId_; }
  bool isRegistered() const { return registered_; }
  CallTable calls;

  // The service's view of the object: whether this phone controls it, and who does.
  bool isMine() const;
  int ownerSeat() const;
  std::string ownerNickname() const;

  // Sends a call on this view's id (see RoomClient::rpc: a call to all runs here at once).
  // Arguments are std::int32_t (int) or std::string. False when it could not be sent.
  template <class... A>
  bool rpc(std::string_view method, platform::RpcTarget target, A&&... args) {
    return rpcArgs(method, platform::NetArgs{platform::NetValue(std::forward<A>(args))...}, target);
  }
  bool rpcArgs(std::string_view method, platform::NetArgs args, platform::RpcTarget target);

  // A call that arrived for this id: RoomSession delivers it here. A call the table does not
  // know, or with the wrong arguments, runs nothing and is logged once per call name.
  // Returns how it went (a refused call was logged by whoever refused it).
  CallTable::Outcome receive(const std::string& method, const platform::NetArgs& args, const CallSender& from);

  void onShown() override;
  void onDestroy() override;

 private:
  void noteDropped(const std::string& method, CallTable::Outcome why);

  std::int32_t viewId_;
  bool registered_ = false;
  std::vector<std::string> loggedDrops_;
};

template <class C, class... P>
void CallTable::add(std::string name, void (C::*method)(P...)) {
  static_assert(std::is_base_of_v<engine::Component, C>, "a handler is a member of a component");
  addRunner(std::move(name), [method](NetworkView& view, const platform::NetArgs& args, const CallSender& from) {
    C* target = view.gameObject().getComponent<C>();
    if (!target) return Outcome::NoComponent;
    if (!call_args::fit<P...>(args)) return Outcome::WrongArguments;
    call_args::invoke(*target, method, args, from);
    return Outcome::Ran;
  });
}

}  // namespace room
