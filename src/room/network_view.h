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

// Who sent a remote call, as the service stamped it. A receiver checks the sender's right to
// send the call before acting on it.
struct CallSender {
  int seat = 0;           // the sender's seat in the room, 1 to 5
  bool isLocal = false;   // this phone itself: a call to all runs here inside the send
  bool isMaster = false;  // the sender is the room master as this phone sees it on arrival
};

// The calls a NetworkView answers, by name. A handler is a member function of a component on
// the view's own object, found when the call arrives (so no pointer outlives its component):
//
//   view.calls.add("GoMiddle", &GamePlay::GoMiddle);   // void GoMiddle(std::string tag, int seatId, int card)
//   view.calls.add("GameOver", &PlayWithFriendsGameManager::GameOver);
//                                   // void GameOver(const CallSender& from, int winnerSeatId)
//
// Parameters are std::int32_t (int) or std::string (by value or const&), in the order the call
// carries them; a first parameter `const CallSender&` receives the sender. A call whose
// arguments differ in number or type from the handler's runs nothing.
class CallTable {
 public:
  enum class Outcome { Ran, NoSuchCall, WrongArguments, NoComponent };

  template <class C, class... P>
  void add(std::string name, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<engine::Component, C>, "a handler is a member of a component");
    Entry entry{std::move(name), [method](engine::GameObject& obj, const platform::NetArgs& args,
                                          const CallSender& from) {
                  C* target = obj.getComponent<C>();
                  if (!target) return Outcome::NoComponent;
                  return invoke(*target, method, args, from);
                }};
    for (Entry& e : entries_) {
      if (e.name == entry.name) {
        e = std::move(entry);
        return;
      }
    }
    entries_.push_back(std::move(entry));
  }
  bool has(std::string_view name) const;
  // Runs the named call on `obj`'s component.
  Outcome run(engine::GameObject& obj, std::string_view name, const platform::NetArgs& args,
              const CallSender& from) const;

 private:
  using Runner = std::function<Outcome(engine::GameObject&, const platform::NetArgs&, const CallSender&)>;
  struct Entry {
    std::string name;
    Runner run;
  };
  template <class T>
  using Plain = std::remove_cv_t<std::remove_reference_t<T>>;
  template <class T>
  static constexpr bool isWireType = std::is_same_v<Plain<T>, std::int32_t> || std::is_same_v<Plain<T>, std::string>;
  template <class... P>
  static constexpr bool takesSender() {
    if constexpr (sizeof...(P) == 0) {
      return false;
    } else {
      return std::is_same_v<Plain<std::tuple_element_t<0, std::tuple<P...>>>, CallSender>;
    }
  }

  template <class C, class... P>
  static Outcome invoke(C& target, void (C::*method)(P...), const platform::NetArgs& args, const CallSender& from) {
    if constexpr (takesSender<P...>()) {
      return invokeWithSender(target, method, args, from, std::make_index_sequence<sizeof...(P) - 1>{});
    } else {
      return invokeArgs(target, method, args, std::make_index_sequence<sizeof...(P)>{});
    }
  }
  template <class C, class... P, std::size_t... I>
  static Outcome invokeArgs(C& target, void (C::*method)(P...), const platform::NetArgs& args,
                            std::index_sequence<I...>) {
    static_assert((isWireType<P> && ...), "call parameters are std::int32_t or std::string");
    if (args.size() != sizeof...(P)) return Outcome::WrongArguments;
    if (!(std::holds_alternative<Plain<P>>(args[I]) && ...)) return Outcome::WrongArguments;
    (target.*method)(std::get<Plain<P>>(args[I])...);
    return Outcome::Ran;
  }
  template <class C, class S, class... P, std::size_t... I>
  static Outcome invokeWithSender(C& target, void (C::*method)(S, P...), const platform::NetArgs& args,
                                  const CallSender& from, std::index_sequence<I...>) {
    static_assert((isWireType<P> && ...), "call parameters are std::int32_t or std::string");
    if (args.size() != sizeof...(P)) return Outcome::WrongArguments;
    if (!(std::holds_alternative<Plain<P>>(args[I]) && ...)) return Outcome::WrongArguments;
    (target.*method)(from, std::get<Plain<P>>(args[I])...);
    return Outcome::Ran;
  }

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
// second view with a taken id stays unregistered and receives nothing.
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
  void receive(const std::string& method, const platform::NetArgs& args, const CallSender& from);

  void onShown() override;
  void onDestroy() override;

 private:
  void noteDropped(const std::string& method, CallTable::Outcome why);

  std::int32_t viewId_;
  bool registered_ = false;
  std::vector<std::string> loggedDrops_;
};

}  // namespace room
