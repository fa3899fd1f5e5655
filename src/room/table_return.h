#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/app.h"
#include "platform/engine/component_ref.h"
#include "room/call_seam.h"

namespace room {

class PlayWithFriendsGameManager;

// A phone whose page was loaded again (a reload, or a page the browser discarded in the
// background and brought back) while it held a seat at this room's table: its seat object is
// still in the room and the tab kept this phone's own part of the seat. It takes the match up
// where the table is: its stack, puts, missed turns and out flag from the tab; the turn, the
// pile, who else is out and whether the match is over from the room master ("TableState");
// each player's details and count from its own phone. Receives those calls on the room
// manager's network object.
class TableReturn : public engine::Component {
 public:
  static constexpr Carrier kCarrier = Carrier::RoomManager;
  engine::ComponentRef<PlayWithFriendsGameManager> Gm;

  // Whether the table now starting takes up a match this phone was seated at: its seat object
  // came with the room, and the tab kept a seat of this room.
  static bool isReturn(engine::App& app);
  // Restores this phone's own seat from the tab and asks the others for the table.
  void begin();
  // Waiting for the master's "TableState".
  bool waiting() const { return waiting_; }

  // ---- calls on the room manager's network object
  void AskForTable(const CallSender& from, std::int32_t seatId);
  Verdict TableState(const CallSender& from, std::int32_t whoseTurn, const std::string& pile, std::int32_t outSeats,
                  std::int32_t winner);
  static void addCalls(CallsOf<TableReturn> calls);

  // The pile as "TableState" carries it: three digits a card from the top down, the seat index
  // (0-4) and the card index (00-51); at most kMaxPileCards of the top cards.
  static constexpr std::size_t kMaxPileCards = 170;
  static std::string encodePile(const std::vector<std::int32_t>& seatIds, const std::vector<std::int32_t>& cardNos);

 private:
  void answer(int askerSeat);
  void restoreOwnSeat();
  bool waiting_ = false;
};

}  // namespace room
