#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/app.h"
#include "platform/net/client/rpc_target.h"
#include "platform/net/wire/net_value.h"
#include "room/call_gate.h"
#include "room/network_view.h"
#include "room/room_calls.h"

// Where the room game's components meet the call table (room_calls.h), both ways.
//
// A component that sends or answers calls names the network object it sits on:
//
//   class TableMiddle : public engine::Component {
//     static constexpr Carrier kCarrier = Carrier::MiddlePile;
//     static void addCalls(CallsOf<TableMiddle> calls) {
//       calls.on<call::WinningPanelCoroutine>(&TableMiddle::WinningPanelCoroutine);
//     }
//   };
//
// Sending: `send<call::UpdateCardOnTable>(*this)` goes out through the NetworkView of the
// component's own object; the call, its carrier and its arguments are checked against the
// table when the send compiles: a call site names no object id, and a call that is not in the
// table, travels on another object or carries other arguments does not compile.
//
// Receiving: the scene makes the object a carrier, `carry<TableMiddle>(middleCard)`, which gives
// it its NetworkView and binds every handler the components list. Each handler's parameters
// are checked against its row when it compiles, and a call that arrives runs its handler only
// once its arguments fit and its sender passes the row's rule (refusal(), call_gate.h); what
// fails is dropped and logged by the table's CallGate. A handler that finds the call makes no
// sense on this phone answers Verdict::refuse(why), dropped and logged the same way.
//
// A new call is its name and row in the table, and one handler with its `on<>` line.
namespace room {

// A handler's answer: the call ran, or, though its sender may send it, it makes no sense on
// this phone (a card whose tag is not its own, a table nobody asked for).
class Verdict {
 public:
  constexpr Verdict() = default;
  static constexpr Verdict refuse(std::string_view why) {
    Verdict v;
    v.why_ = why;
    return v;
  }
  constexpr bool refused() const { return !why_.empty(); }
  constexpr std::string_view why() const { return why_; }

 private:
  std::string_view why_;
};

namespace seam {

// The position of a call's row in the table, or the table's size. (An index, not findCall's
// pointer: the sanitizers' checks make a pointer's comparison no constant expression.)
constexpr std::size_t rowOf(std::string_view name) {
  std::size_t i = 0;
  while (i < kCalls.size() && kCalls[i].name != name) ++i;
  return i;
}
// The table's row of a call, found when the code naming it compiles.
template <const std::string_view& Name>
constexpr const CallRule& ruleOf() {
  static_assert(rowOf(Name) < kCalls.size(), "not a call of the room game's table (room_calls.h)");
  return kCalls[rowOf(Name)];
}

template <class A>
constexpr bool sentArgFits(Arg arg) {
  using D = std::remove_cv_t<std::remove_reference_t<A>>;
  if (arg == Arg::Int) return std::is_same_v<D, std::int32_t>;
  return !std::is_integral_v<D> && std::is_convertible_v<D, std::string>;
}
// Whether values of types A... are the row's arguments, in number, order and type.
template <class... A>
constexpr bool sentArgsFit(const CallRule& rule) {
  if (sizeof...(A) != rule.argCount) return false;
  std::size_t i = 0;
  const bool fits = (sentArgFits<A>(rule.args[i++]) && ...);
  return (void)i, fits;
}

template <class T>
struct HandlerFits;
template <class... W>
struct HandlerFits<std::tuple<W...>> {
  static constexpr bool on(const CallRule& rule) {
    if (sizeof...(W) != rule.argCount) return false;
    std::size_t i = 0;
    const bool fits = ((rule.args[i++] == (std::is_same_v<W, std::int32_t> ? Arg::Int : Arg::Text)) && ...);
    return (void)i, fits;
  }
};
// Whether a handler with parameters P... takes the row's arguments.
template <class... P>
constexpr bool handlerFits(const CallRule& rule) {
  return HandlerFits<typename call_args::Wire<P...>::type>::on(rule);
}

// The call's rule against its sender: true when the handler may run; else the call is dropped
// and logged.
bool admit(NetworkView& view, const CallRule& rule, const platform::NetArgs& args, const CallSender& from);
void drop(NetworkView& view, const CallRule& rule, const CallSender& from, std::string_view why);

template <class C, class R, class... P>
CallTable::Outcome run(NetworkView& view, const CallRule& rule, R (C::*handler)(P...), const platform::NetArgs& args,
                       const CallSender& from) {
  C* target = view.gameObject().template getComponent<C>();
  if (!target) return CallTable::Outcome::NoComponent;
  if (!call_args::fit<P...>(args)) return CallTable::Outcome::WrongArguments;
  if (!admit(view, rule, args, from)) return CallTable::Outcome::Refused;
  if constexpr (std::is_void_v<R>) {
    call_args::invoke(*target, handler, args, from);
  } else {
    const Verdict verdict = call_args::invoke(*target, handler, args, from);
    if (verdict.refused()) drop(view, rule, from, verdict.why());
  }
  return CallTable::Outcome::Ran;
}

}  // namespace seam

// The calls a component C answers on the object it sits on, each bound to its row.
template <class C>
class CallsOf {
 public:
  explicit CallsOf(NetworkView& view) : view_(view) {}

  template <const std::string_view& Name, class R, class... P>
  CallsOf& on(R (C::*handler)(P...)) {
    static_assert(std::is_base_of_v<engine::Component, C>, "a handler is a member of a component");
    constexpr const CallRule& rule = seam::ruleOf<Name>();
    static_assert(rule.carrier == C::kCarrier, "the call travels on another network object (room_calls.h)");
    static_assert(seam::handlerFits<P...>(rule), "the handler's parameters are not the call's arguments (room_calls.h)");
    static_assert(std::is_void_v<R> || std::is_same_v<R, Verdict>, "a handler returns nothing or a Verdict");
    view_.calls.addRunner(std::string(Name), [handler](NetworkView& view, const platform::NetArgs& args,
                                                       const CallSender& from) {
      return seam::run(view, seam::ruleOf<Name>(), handler, args, from);
    });
    return *this;
  }

 private:
  NetworkView& view_;
};

// Sends call Name through the NetworkView of `sender`'s own object: to every phone (and at once
// on this one), or to one player. False when it could not be sent.
template <const std::string_view& Name, class C, class... A>
bool sendTo(C& sender, platform::RpcTarget to, A&&... args) {
  constexpr const CallRule& rule = seam::ruleOf<Name>();
  static_assert(rule.carrier == C::kCarrier, "the call travels on another network object (room_calls.h)");
  static_assert(seam::sentArgsFit<A...>(rule), "these are not the call's arguments (room_calls.h)");
  NetworkView* view = sender.gameObject().template getComponent<NetworkView>();
  return view && view->rpcArgs(Name, platform::NetArgs{platform::NetValue(std::forward<A>(args))...}, to);
}
template <const std::string_view& Name, class C, class... A>
bool send(C& sender, A&&... args) {
  return sendTo<Name>(sender, platform::RpcTarget::all(), std::forward<A>(args)...);
}

// The id of one of the scene's four network objects.
constexpr std::int32_t sceneIdOf(Carrier carrier) {
  switch (carrier) {
    case Carrier::RoomManager: return kRoomManagerId;
    case Carrier::TurnDisplay: return kTurnDisplayId;
    case Carrier::MiddlePile: return kMiddlePileId;
    case Carrier::TableLook: return kTableLookId;
    case Carrier::Seat: return 0;
  }
  return 0;
}

// Makes `obj` the network object with `id` that carries the calls of its components Cs (all
// of one carrier): its NetworkView answers every call the components bind, behind its rule.
// The room manager's object also keeps the table's CallGate.
template <class... Cs>
NetworkView& carry(engine::GameObject& obj, std::int32_t id) {
  static_assert(sizeof...(Cs) > 0, "a carrier answers the calls of at least one component");
  constexpr Carrier carrier = std::tuple_element_t<0, std::tuple<Cs...>>::kCarrier;
  static_assert(((Cs::kCarrier == carrier) && ...), "one object carries the calls of one network object");
  if constexpr (carrier == Carrier::RoomManager) obj.app().publish<CallGate>(&obj.addComponent<CallGate>());
  NetworkView& view = obj.addComponent<NetworkView>(id);
  (Cs::addCalls(CallsOf<Cs>(view)), ...);
  return view;
}
// One of the scene's network objects, with its fixed id.
template <class... Cs>
NetworkView& carry(engine::GameObject& obj) {
  constexpr Carrier carrier = std::tuple_element_t<0, std::tuple<Cs...>>::kCarrier;
  static_assert(carrier != Carrier::Seat, "a seat object takes its seat identifier");
  return carry<Cs...>(obj, sceneIdOf(carrier));
}

}  // namespace room
