/*
 * Brings a phone that has rejoined its seat back into a running match. begin() rebuilds its own
 * seat from the kept record, then asks the other phones for the rest. A phone that hears the
 * question answers the asker alone with its own player's details and count, and the master adds a
 * TableState with the turn, pile, seats that are out and winner. waiting_ admits one accepted
 * TableState for each begin(). The pile travels as text, three digits a card, which encodePile()
 * writes and TableState() reads.
 */
#include "room/table_return.h"

#include <algorithm>

#include "room/game_play.h"
#include "room/multiplayer_turn_manager.h"
#include "room/play_with_friends_game_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"
#include "room/seat_keeper.h"
#include "room/table_middle.h"

namespace room {

bool TableReturn::isReturn(engine::App& app) {
  platform::RoomClient* client = clientOf(app);
  SeatKeeper* keeper = SeatKeeper::of(app);
  if (!client || !keeper || !client->inRoom() || !client->room()) return false;
  // A kept record for this room is not enough: the seat's network object must still exist and
  // belong to the local seat.
  const platform::NetworkObject* own = client->findObject(seatIdOfPlayer(client->localSeat()));
  return own && own->ownerSeat == client->localSeat() && keeper->keptFor(client->room()->name).has_value();
}

void TableReturn::addCalls(CallsOf<TableReturn> calls) {
  calls.on<call::AskForTable>(&TableReturn::AskForTable).on<call::TableState>(&TableReturn::TableState);
}

void TableReturn::begin() {
  // The own seat comes before the question, because TableState() takes an empty stack to mean that
  // this phone was never dealt one.
  restoreOwnSeat();
  waiting_ = true;
  PlayWithFriendsGameManager* gm = Gm.get();
  if (gm && gm->LocalViewID != 0) send<call::AskForTable>(*this, gm->LocalViewID);
}

void TableReturn::restoreOwnSeat() {
  PlayWithFriendsGameManager* gm = Gm.get();
  platform::RoomClient* client = clientOf(app());
  SeatKeeper* keeper = SeatKeeper::of(app());
  GamePlay* own = gm ? gm->seat(gm->LocalViewID) : nullptr;
  if (!own || !client || !keeper || !client->room()) return;
  // keptFor() returns a copy, so the record survives forgetKept() on the next line.
  const auto kept = keeper->keptFor(client->room()->name);
  keeper->forgetKept();  // used once: a later start of the table is a match of its own
  if (!kept) return;
  own->PlayerCards.clear();
  const auto& deck = gm->Cards_For_TableMiddle_Checking;
  for (std::int32_t index : kept->stack)
    if (index >= 0 && index < static_cast<std::int32_t>(deck.size())) own->PlayerCards.push_back(deck[static_cast<std::size_t>(index)]);
  // Indices outside the deck were skipped above, so the stack may be shorter than the record. If
  // 18 of 20 cards were rebuilt, a current of 20 becomes 18 and a left of -20 becomes -18.
  own->CurrentCard = std::min<std::int32_t>(kept->current, static_cast<std::int32_t>(own->PlayerCards.size()));
  own->LeftCards = std::max<std::int32_t>(kept->left, -static_cast<std::int32_t>(own->PlayerCards.size()));
  if (kept->out) own->markOut();
  if (MultiplayerTurnManager* turns = gm->turnDisplay.get()) turns->HOWMANYTIMES = kept->missed;
}

void TableReturn::AskForTable(const CallSender& from, std::int32_t seatId) {
  PlayWithFriendsGameManager* gm = Gm.get();
  // The asker ignores its own question if the call also runs on its phone.
  if (!gm || from.isLocal) return;
  answer(from.seat);
}

void TableReturn::answer(int askerSeat) {
  PlayWithFriendsGameManager* gm = Gm.get();
  platform::RoomClient* client = clientOf(app());
  if (!gm || !client) return;
  const platform::RpcTarget to = platform::RpcTarget::player(askerSeat);
  // What each phone alone knows of its seat: its player's details, and its count.
  gm->announcePlayer(to);
  if (GamePlay* own = gm->seat(gm->LocalViewID)) own->announceCountAgain();
  if (!client->isMasterClient()) return;
  // The master's view of the rest of the table.
  const MultiplayerTurnManager* turns = gm->turnDisplay.get();
  const TableMiddle* pile = app().findComponent<TableMiddle>();
  std::int32_t out = 0;
  // Bit i stands for kSeatIds[i], and TableState() reads it in the same order: seats at index 0
  // and 2 being out give 1 + 4 = 5.
  for (std::size_t i = 0; i < kSeatIds.size(); ++i)
    if (const GamePlay* g = gm->seat(kSeatIds[i]); g && g->isDead) out |= 1 << i;
  // Zero means no winner, and TableState() tests for it before showing an end.
  const std::int32_t winner = gm->j ? 0 : gm->soleSeatStanding();
  sendTo<call::TableState>(*this, to, turns ? turns->WhoseTurn : 0,
                           pile ? encodePile(pile->CardsAdresses, pile->CardNos) : std::string(), out, winner);
  // The page went in the frames after its put, perhaps before it announced the next turn:
  // every phone hears it from the master.
  if (MultiplayerTurnManager* t = gm->turnDisplay.get(); t && gm->j) t->TheGame();
}

std::string TableReturn::encodePile(const std::vector<std::int32_t>& seatIds, const std::vector<std::int32_t>& cardNos) {
  const std::size_t n = std::min(seatIds.size(), cardNos.size());
  std::string out;
  // Working from the top means that a pile over the limit loses its oldest cards, not the visible
  // one. Card 7 from the seat at index 2 is written as "207".
  for (std::size_t k = 0; k < n && k < kMaxPileCards; ++k) {
    const std::size_t i = n - 1 - k;  // from the top down
    const int seat = seatIndexOfId(seatIds[i]);
    const std::int32_t card = cardNos[i];
    // A card that cannot be written is left out whole, which keeps the length a multiple of three
    // as the reader demands.
    if (seat < 0 || card < 0 || card > 51) continue;
    out += static_cast<char>('0' + seat);
    out += static_cast<char>('0' + card / 10);
    out += static_cast<char>('0' + card % 10);
  }
  return out;
}

Verdict TableReturn::TableState(const CallSender&, std::int32_t whoseTurn, const std::string& pile,
                                std::int32_t outSeats, std::int32_t winner) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return {};
  if (!waiting_) return Verdict::refuse("this phone asked for no table");
  const auto& deck = gm->Cards_For_TableMiddle_Checking;
  if (pile.size() % 3 != 0 || pile.size() / 3 > kMaxPileCards) return Verdict::refuse("a pile that does not read");
  std::vector<std::int32_t> seats, cards;
  for (std::size_t k = pile.size(); k >= 3; k -= 3) {  // bottom first, as the pile keeps it
    const char* g = pile.data() + k - 3;
    const int seat = g[0] - '0', card = (g[1] - '0') * 10 + (g[2] - '0');
    // Without the digit tests "00:" would read as card 10. They also come before the deck lookup,
    // so the index there cannot be negative.
    if (seat < 0 || seat >= kMaxSeats || g[1] < '0' || g[1] > '9' || g[2] < '0' || g[2] > '9' ||
        card >= static_cast<int>(deck.size()) || !deck[static_cast<std::size_t>(card)]) {
      return Verdict::refuse("a pile that does not read");
    }
    seats.push_back(kSeatIds[static_cast<std::size_t>(seat)]);
    cards.push_back(card);
  }
  // Cleared only once the whole pile has read well: a refused state changes nothing and leaves
  // this phone waiting for another.
  waiting_ = false;
  if (TableMiddle* middle = app().findComponent<TableMiddle>()) middle->restore(seats, cards);
  for (std::size_t i = 0; i < kSeatIds.size(); ++i) {
    GamePlay* g = gm->seat(kSeatIds[i]);
    // The own seat is passed over, since restoreOwnSeat() has already set its state from the kept
    // record.
    if (g && !g->isMine() && (outSeats & (1 << i))) g->markOut();
  }
  GamePlay* own = gm->seat(gm->LocalViewID);
  // Back during the opening, before its stack was dealt: it deals now, as it would have.
  if (own && own->PlayerCards.empty() && !own->isDead) gm->ShuffleDone = true;
  // A turn that names no seat on this phone leaves the turn display as it was.
  if (MultiplayerTurnManager* turns = gm->turnDisplay.get(); turns && gm->seat(whoseTurn)) {
    turns->WhoseTurn = whoseTurn;
    turns->showTurn(whoseTurn);
    turns->setFill(1);
  }
  if (winner != 0 && gm->seat(winner)) gm->showEnd(winner, false);
  return {};
}

}  // namespace room
