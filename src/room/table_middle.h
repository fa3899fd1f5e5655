#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "platform/engine/component_ref.h"
#include "platform/net/wire/net_value.h"
#include "room/call_seam.h"

namespace room {

class PlayWithFriendsGameManager;

// This phone's copy of the middle pile, the middle card that shows its top card, and the
// capture, which the room master alone decides. Receives the calls of the pile's network object.
class TableMiddle : public engine::Component {
 public:
  static constexpr Carrier kCarrier = Carrier::MiddlePile;
  // Pushed together per landing card; the last entry is the top.
  std::vector<std::string> CardsNames;
  std::vector<std::int32_t> CardsAdresses;
  std::vector<std::int32_t> CardNos;
  // The same, top first, refreshed every frame.
  std::vector<std::int32_t> CardNosArray;
  std::vector<std::int32_t> CardAdresses;
  std::vector<std::string> CardNames;
  engine::ObjectRef WinningPanel;  // its first child carries the banner text; its parent is the banner
  std::int32_t ArraySize = 0;
  engine::ComponentRef<PlayWithFriendsGameManager> Gm;

  void start() override;
  void update() override;

  void push(std::int32_t address, const std::string& tag, std::int32_t no);

  // A card on its way to this phone's pile: counted from its "GoMiddle" to its landing. A
  // capture that reaches this phone before cards the master had already counted in it have
  // landed here (a phone that lags, or catches up after a cut) takes those too, as they land.
  class Flight {
   public:
    explicit Flight(TableMiddle* pile);
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;
    void land(std::int32_t address, const std::string& tag, std::int32_t no);

   private:
    engine::ComponentRef<TableMiddle> pile_;
  };
  int cardsInFlight() const { return inFlight_; }
  // The pile as the room master has it, bottom first, for a phone back at the table.
  void restore(const std::vector<std::int32_t>& seatIds, const std::vector<std::int32_t>& cardNos);
  void Close();

  // ---- calls on the pile's network object
  void UpdateCardOnTable(const CallSender& from);
  void WinningPanelCoroutine(const CallSender& from, std::int32_t address, std::int32_t NoOfcards);
  static void addCalls(CallsOf<TableMiddle> calls);

 private:
  int inFlight_ = 0;
  int captureTakesNext_ = 0;  // landings a capture already took
};

}  // namespace room
