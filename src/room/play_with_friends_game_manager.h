#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "platform/engine/component_ref.h"
#include "platform/net/client/room_listener.h"
#include "platform/net/client/rpc_target.h"
#include "room/call_seam.h"
#include "room/playersdata.h"

namespace room {

class GamePlay;
class MultiplayerTurnManager;

// The room scene's coordinator on each phone: the opening (loading bar, shuffle text, dealt
// markers), this phone's seat and the player registry, the put button, the sound button, the
// pause menu, the end test and end panel, and what happens when a player leaves or this phone
// loses its connection. Receives the calls of the room manager's network object.
class PlayWithFriendsGameManager : public engine::Component, public platform::RoomListener {
 public:
  static constexpr Carrier kCarrier = Carrier::RoomManager;
  bool StartGame = false;
  bool ShuffleDone = false;  // the deal signal, lowered by this phone's seat when it deals
  bool j = true;             // the end panel has not been shown yet
  // The seat template: builds the screen object of the seat with this identifier.
  std::function<engine::GameObject*(engine::App&, std::int32_t seatId)> seatTemplate;
  engine::ObjectRef Canvas;  // the player info card
  engine::ObjectRef Slider;  // the loading bar: its second child's first child is the fill
  float sliderValue = 0;
  engine::ObjectRef PanelForDisconnect;
  engine::ObjectRef PauseMenu;
  engine::ObjectRef NetworkIssuePanel;
  engine::ObjectRef ReconnectingNote;  // shown while this phone's link is down and it gets back
  std::array<engine::Vec2, 5> Players{};  // table positions; 0 is this phone's own seat
  std::int32_t LocalPlayerID = -1;
  std::int32_t LocalViewID = 0;
  std::int32_t num = 0;
  std::vector<engine::ObjectRef> Cards_For_TableMiddle_Checking;
  std::string on, off;  // the sound button's pictures: `on` while the music is paused, `off` while it plays
  engine::ObjectRef YourWins, YourCoins, YourName, YourAvatar, TheTrophies, id;
  engine::ObjectRef GameOverPanel;  // first child's second child: headline, then second line
  engine::ObjectRef SoundButton;
  std::int32_t Money = 0;
  std::int32_t WinsInYourAccount = 0;
  std::int32_t YourTrophies = 0;
  std::string DpName;
  std::string framename;
  std::vector<engine::ObjectRef> seatObjects;
  std::vector<engine::ObjectRef> Cards;
  engine::Vec2 Dealer{};
  engine::ObjectRef DealerText;
  engine::ObjectRef CardsForDividing;
  std::vector<engine::ObjectRef> cards;  // the deck as the scene lists it
  std::array<PLAYERSDATA, 5> playersData;
  engine::ComponentRef<MultiplayerTurnManager> turnDisplay;

  void start() override;
  void update() override;

  void CheckPlayers();
  // Sends this phone's "InitializePlayerToServer" again (to one phone that is back at the table).
  void announcePlayer(platform::RpcTarget to);
  // This start of the table takes up a match this phone's page was in before it was loaded again.
  bool returning() const { return returning_; }
  // Writes this phone's part of the seat to the tab when it changed, for a page loaded again
  // (the own seat calls it at the end of its step, after a put).
  void keepSeat();
  void GotoMainMenu();
  // Back to this room's waiting panel for another match with the same players.
  void PlayAgain();
  void PutButton();
  void Sound();

  // ---- calls on the room manager's network object
  Verdict InitializePlayerToServer(const CallSender& from, std::int32_t PlayerID, std::int32_t PlayerViewID,
                                const std::string& Username, std::int32_t money, std::int32_t trphies,
                                std::int32_t wins, const std::string& DpName, const std::string& FRAME);
  Verdict GameOver(const CallSender& from, std::int32_t Winner);
  // The end panel for `Winner` (once per match); a phone back at the table after the end
  // shows it without counting the win again.
  void showEnd(std::int32_t Winner, bool countWin);
  // The position of a card in the deck as the scene lists it (-1: not a card of the deck).
  std::int32_t cardIndexOf(const engine::GameObject* card) const;
  void PutButton1(const CallSender& from, std::int32_t seatId);
  static void addCalls(CallsOf<PlayWithFriendsGameManager> calls);

  // The seat component of a seat identifier on this phone, or null.
  GamePlay* seat(std::int32_t seatId) const;
  // Every seat object's component on this phone, in seat order.
  const std::vector<engine::ComponentRef<GamePlay>>& seats() const { return seats_; }
  const PLAYERSDATA* entryOf(std::int32_t viewId) const;
  // The end test: the one seat present that is not out, when all the others present are out.
  std::int32_t soleSeatStanding() const;

  // ---- service events
  void onPlayerLeft(const platform::NetPlayer& player) override;
  void onDisconnected(platform::DisconnectCause cause) override;
  void onReconnecting(int attempt) override;
  void onPlayerActivity(const platform::NetPlayer& player) override;
  void onJoinedRoom() override;
  void onObjectCreated(const platform::NetworkObject& object) override;
  void onObjectDestroyed(const platform::NetworkObject& object) override;

 private:
  void InitializePlayer();
  void spawnSeat(std::int32_t seatId);
  void showSoundState();
  void skipOpening();

  struct SeatSignature {
    std::size_t cards = 0;
    std::int32_t current = 0, left = 0, missed = 0;
    bool out = false;
    bool operator==(const SeatSignature&) const = default;
  };
  bool endPanelShown() const;
  void leaveIfTheNextMatchStarted();
  void moveToward(engine::GameObject& o, engine::Vec2 target, float step);
  engine::GameObject* fillImage() const;
  engine::Sequence Suffling();

  std::vector<engine::ComponentRef<GamePlay>> seats_;
  std::vector<engine::GameObject*> tagged_;
  bool gameOverSent_ = false;
  bool roomWaited_ = false;  // after this match ended, the room went back to waiting
  bool returning_ = false;
  std::optional<SeatSignature> kept_;
  bool adOwed_ = false;  // the match ended: the "GameOver" ad comes as the player leaves the end panel
  std::vector<std::string> leavers_;  // the nicknames of the players who left this match, in order
};

}  // namespace room
