#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/app.h"
#include "platform/engine/component_ref.h"
#include "platform/net/wire/net_value.h"
#include "room/call_seam.h"

namespace room {

class GamePlay;
class PlayWithFriendsGameManager;

// Whose turn it is on this phone, and what shows it: the put button and the draining turn timer
// on the phone that owns the seat to play, the turn label everywhere, the automatic put when the
// timer runs out, the missed-turn warning; and the quick messages. Receives the calls of the
// turn display's network object.
class MultiplayerTurnManager : public engine::Component {
 public:
  static constexpr Carrier kCarrier = Carrier::TurnDisplay;
  std::int32_t WhoseTurn = 1001;
  std::int32_t HOWMANYTIMES = 0;
  bool changeTurn = false;
  engine::ObjectRef PlayButton;
  engine::ObjectRef Timer;  // its image's fill is the time left
  engine::ObjectRef Text;   // the turn label
  engine::ObjectRef MissedTurnsPanel;
  engine::ComponentRef<GamePlay> LocalPlayer;
  engine::ComponentRef<PlayWithFriendsGameManager> Gm;
  // The player (service seat) whose "UpdateTurn" this phone ran last: the one phone besides
  // the room master whose turn announcement may differ from this phone's own WhoseTurn.
  int lastPutterSeat = 0;

  void start() override;
  void update() override;

  void TheGame();
  void FunctionForButton(const std::string& Message);
  void CloseWarning();
  float fill() const;
  void setFill(float f);

  // ---- calls on the turn display's network object
  Verdict WhoseTurnisNot(const CallSender& from, std::int32_t WhoseTurn);
  Verdict PassAwayTurn(const CallSender& from, std::int32_t seatId);
  // Shows whose turn it is: the put button and timer on the phone that owns that seat, the
  // turn label everywhere.
  void showTurn(std::int32_t seatId);
  void Message(const CallSender& from, const std::string& MessageText, std::int32_t id);
  static void addCalls(CallsOf<MultiplayerTurnManager> calls);

  // A turn lasts this long on the game clock: the turn timer's time.
  static constexpr double kTurnSeconds = 50;
  // Turns of another phone's seat that passed while it was away, since it last put.
  int awayMisses(std::int32_t seatId) const;
  void clearAwayMisses(std::int32_t seatId);

 private:
  engine::Sequence MessageCoroutine(std::string MessageText, std::int32_t id);
  // On the room master's phone: the turn of a seat whose phone is away passes once its time is up.
  void passTurnOfAwaySeat();
  std::int32_t turnSeen_ = 0;
  double turnSince_ = 0;
  std::array<int, 5> awayMisses_{};
};

}  // namespace room
