#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "platform/engine/component_ref.h"
#include "platform/net/client/room_listener.h"
#include "room/call_seam.h"

namespace room {

class PlayWithFriendsGameManager;

// One seat of a friends room, on every phone: on its owner's phone it deals the stack, puts on
// its turns and tells the others; everywhere it shows the seat (frame, avatar, name, place, put
// animation, count, shown card, out marker). Receives the calls of its seat object.
class GamePlay : public engine::Component, public platform::RoomListener {
 public:
  static constexpr Carrier kCarrier = Carrier::Seat;
  std::int32_t netId = 0;  // the seat identifier, the id of its network object
  std::int32_t CurrentCard = 0;
  std::vector<engine::ObjectRef> MyCards;
  std::int32_t PlayerCount = 0;
  std::vector<engine::ObjectRef> PlayerCards;
  engine::ObjectRef Card;            // this phone's own card face ("CurrentPlayerCard")
  engine::ObjectRef CardFromPlayer;  // the card this seat put last
  engine::ObjectRef AvatarList;
  engine::ObjectRef fifthCard;       // "Fifth"
  engine::ObjectRef Counter;         // this phone's own count label ("Count")
  engine::ObjectRef NamePanelForOthers;
  std::array<engine::ObjectRef, 2> Texts;  // a replica's count labels: positions 1-2, then 3-4
  bool Placed = false;
  bool isDead = false;
  engine::ComponentRef<PlayWithFriendsGameManager> Gm;
  std::int32_t LeftCards = 0;
  std::int32_t CardNo = 0;
  std::array<std::string, 3> Frames;  // 1: golden, 2: wooden
  engine::ObjectRef obj;   // the rocky frame
  engine::ObjectRef obj2;  // the frame image
  engine::ObjectRef obj3;  // the out marker
  engine::ObjectRef awayMark;  // shown while the seat's phone is away and may come back

  void start() override;
  void update() override;

  bool isMine() const;
  // The service seat of the player who owns this seat object.
  int ownerSeat() const;
  // The seat is out on this phone: its turns pass it by.
  void markOut();
  // A put may start: the stack has a card at CurrentCard and no put is pending.
  // The cards the seat still holds (on its owner's phone).
  std::int32_t cardsHeld() const { return LeftCards + static_cast<std::int32_t>(PlayerCards.size()); }
  bool canPut() const { return !Placed && CurrentCard >= 0 && CurrentCard < static_cast<std::int32_t>(PlayerCards.size()); }
  // The frame and avatar of the seat's registry entry (again when the entry arrives late).
  void applyLook();
  // The info card for a tap on this seat.
  void Button();
  // The own seat tells the others its count again in its next frame, changed or not (a phone
  // back in the room has missed the counts sent while it was away).
  void announceCountAgain() { countAgain_ = true; }

  // ---- calls on the seat object
  void DividingOnceAgain(const CallSender& from, std::int32_t Cardsno);
  void CardCounter(const CallSender& from, std::int32_t count);
  void Death(const CallSender& from);
  void ReturnFromDeath(const CallSender& from);
  Verdict GoMiddle(const CallSender& from, const std::string& Tag, std::int32_t Address, std::int32_t no);
  void OtherScreen(const CallSender& from, std::int32_t num);
  void MakeSound(const CallSender& from);
  void UpdateTurn(const CallSender& from, std::int32_t id);
  void ChangeTurnSimply(const CallSender& from, std::int32_t WhoseTurn);
  static void addCalls(CallsOf<GamePlay> calls);

  void onPlayerLeft(const platform::NetPlayer& player) override;

 private:
  engine::Sequence FixingPositionOfPlayers();
  engine::Sequence Deathonthis();
  void showAway();
  // This seat's card on top of this phone's pile matches the one beneath: the master's capture
  // is coming for it.
  bool captureOnItsWay() const;
  static constexpr double kCaptureWaitSeconds = 5;
  engine::Sequence Middle(std::string Tag, std::int32_t Address, std::int32_t no);
  void put();
  // The per-frame step: deal, count, put, out test.
  void step(PlayWithFriendsGameManager* gm);
  void announceCount(std::int32_t count);
  engine::Sequence AnnounceCountAfterLanding();

  // The count goes out only when it differs from the last one sent, or when asked again.
  std::optional<std::int32_t> announcedCount_;
  bool countAgain_ = false;
};

}  // namespace room
