/*
 * Holds the pile in three parallel lists, bottom first, which grow as flights land and lose their
 * oldest entries when a capture arrives. Each frame update() mirrors them top first, sends a
 * picture refresh when the size has changed and, on the master alone, sends the capture when the
 * top two tags match. A capture can reach a phone before all its cards have landed, so the
 * shortfall is kept in captureTakesNext_ and taken from later landings. One index means one card
 * in all three lists, so they must change together.
 */
#include "room/table_middle.h"

#include <algorithm>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "room/game_play.h"
#include "room/play_with_friends_game_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"

namespace room {

using platform::NetArgs;

namespace {

constexpr std::int32_t kMaxCapture = 5 * 52;

}  // namespace

void TableMiddle::start() { ArraySize = static_cast<std::int32_t>(CardAdresses.size()); }

void TableMiddle::push(std::int32_t address, const std::string& tag, std::int32_t no) {
  CardsAdresses.push_back(address);
  CardsNames.push_back(tag);
  CardNos.push_back(no);
}

TableMiddle::Flight::Flight(TableMiddle* pile) : pile_(pile) {
  if (pile) ++pile->inFlight_;
}

// A flight dropped before landing gives its count back here. After land(), or once the pile is
// gone, pile_ is null and nothing is counted twice.
TableMiddle::Flight::~Flight() {
  if (TableMiddle* p = pile_.get(); p && p->inFlight_ > 0) --p->inFlight_;
}

void TableMiddle::Flight::land(std::int32_t address, const std::string& tag, std::int32_t no) {
  TableMiddle* p = pile_.get();
  if (!p) return;
  if (p->inFlight_ > 0) --p->inFlight_;
  pile_ = nullptr;  // landed: the destructor has nothing more to count
  // If a capture took five cards when three had landed and two were in the air, this is 2, and the
  // next two landings end here without reaching the lists.
  if (p->captureTakesNext_ > 0) {
    --p->captureTakesNext_;  // this card went with a capture that came before it
    return;
  }
  p->push(address, tag, no);
}

void TableMiddle::restore(const std::vector<std::int32_t>& seatIds, const std::vector<std::int32_t>& cardNos) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  CardsAdresses.clear();
  CardsNames.clear();
  CardNos.clear();
  const auto& deck = gm->Cards_For_TableMiddle_Checking;
  // Seats and cards are paired by index, so surplus entries of the longer list are ignored, and a
  // number without a deck object is skipped in all three lists at once.
  for (std::size_t i = 0; i < seatIds.size() && i < cardNos.size(); ++i) {
    const std::int32_t no = cardNos[i];
    const engine::GameObject* card = no >= 0 && no < static_cast<std::int32_t>(deck.size()) ? deck[static_cast<std::size_t>(no)].get() : nullptr;
    if (!card) continue;
    push(seatIds[i], card->tag(), no);
  }
  // This phone's pile now matches the others': nothing to announce.
  ArraySize = static_cast<std::int32_t>(CardsAdresses.size());
  // With ArraySize already equal to the pile, update() sends no refresh, so the picture is set
  // here. An empty pile needs none, as update() makes the image transparent.
  if (!CardNos.empty())
    kit::setPicture(&gameObject(), kit::pictureOf(deck[static_cast<std::size_t>(CardNos.back())].get()));
}

void TableMiddle::update() {
  CardNames.assign(CardsNames.rbegin(), CardsNames.rend());
  CardAdresses.assign(CardsAdresses.rbegin(), CardsAdresses.rend());
  CardNosArray.assign(CardNos.rbegin(), CardNos.rend());

  if (engine::Image* image = gameObject().image()) image->color = engine::Color{1, 1, 1, CardNames.empty() ? 0.0f : 1.0f};

  const auto size = static_cast<std::int32_t>(CardAdresses.size());
  if (ArraySize != size) {
    send<call::UpdateCardOnTable>(*this);
    ArraySize = size;
  }

  platform::RoomClient* client = clientOf(app());
  // Index 0 is the top card, so its seat gets the capture, and ArraySize was just brought level
  // with the pile. Seven cards topped by one from seat 2001 send 2001 and 7. Without the master
  // check, each phone would send a capture for its own copy of the pile.
  if (CardNames.size() >= 2 && CardNames[0] == CardNames[1] && client && client->isMasterClient()) {
    send<call::WinningPanelCoroutine>(*this, CardAdresses[0], ArraySize);
  }
}

void TableMiddle::addCalls(CallsOf<TableMiddle> calls) {
  calls.on<call::UpdateCardOnTable>(&TableMiddle::UpdateCardOnTable)
      .on<call::WinningPanelCoroutine>(&TableMiddle::WinningPanelCoroutine);
}

void TableMiddle::UpdateCardOnTable(const CallSender&) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  app().log("UpdateCard");
  if (CardNos.empty()) return;
  const std::int32_t top = CardNos.back();
  const auto& deck = gm->Cards_For_TableMiddle_Checking;
  if (top < 0 || top >= static_cast<std::int32_t>(deck.size())) return;
  kit::setPicture(&gameObject(), kit::pictureOf(deck[static_cast<std::size_t>(top)].get()));
}

void TableMiddle::WinningPanelCoroutine(const CallSender&, std::int32_t address, std::int32_t NoOfcards) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  if (services::SoundManager* sm = kit::soundOf(app())) sm->PlayCheerSound();
  // The count arrives with the call. The clamp bounds the loop below and keeps a negative count
  // from turning into a huge size in the erase.
  const std::int32_t count = std::clamp(NoOfcards, 0, kMaxCapture);
  GamePlay* seat = gm ? gm->seat(address) : nullptr;
  // Only the phone that owns the capturing seat adds cards to its stack. They are random draws
  // from Cards, repeats possible, and not the pile's own numbers.
  if (seat && seat->isMine() && !gm->Cards.empty()) {
    const std::int32_t top = std::min<std::int32_t>(51, static_cast<std::int32_t>(gm->Cards.size()));
    for (std::int32_t i = 0; i < count; ++i)
      seat->PlayerCards.push_back(gm->Cards[static_cast<std::size_t>(app().random().range(0, top))]);
  }
  // A capturer who has just left gets no banner; the pile empties on every phone all the same.
  platform::RoomClient* client = clientOf(app());
  const std::string name = seat && client ? client->ownerNickname(address) : std::string();
  if (!name.empty() && WinningPanel) {
    kit::setShown(WinningPanel->parent(), true);
    kit::setText(WinningPanel->child(0), name + " Won " + std::to_string(count) + " Cards");
  }
  // The master's pile held `count` cards: the oldest of this phone's, and those of them still in
  // the air here, which the capture takes as they land. Later cards stay.
  const std::size_t landed = CardsAdresses.size();
  // The oldest cards are at the front. With a count of 5 and seven landed, five go and the newest
  // two stay; with three landed, all three go and two are left to take from the air.
  const std::size_t taken = std::min<std::size_t>(landed, static_cast<std::size_t>(count));
  CardsAdresses.erase(CardsAdresses.begin(), CardsAdresses.begin() + static_cast<std::ptrdiff_t>(taken));
  CardsNames.erase(CardsNames.begin(), CardsNames.begin() + static_cast<std::ptrdiff_t>(taken));
  CardNos.erase(CardNos.begin(), CardNos.begin() + static_cast<std::ptrdiff_t>(taken));
  // Limited by the flights in the air, so a count larger than this phone's cards does not mark
  // more landings than there are cards on their way.
  captureTakesNext_ = std::min(count - static_cast<std::int32_t>(taken), inFlight_);
}

void TableMiddle::Close() {
  if (!WinningPanel) return;
  // Only the banner goes here; the pile was settled when the capture call arrived.
  kit::setShown(WinningPanel->parent(), false);
  if (engine::GameObject* text = WinningPanel->child(0)) {
    text->setActive(false);
    text->setActive(true);
  }
}

}  // namespace room
