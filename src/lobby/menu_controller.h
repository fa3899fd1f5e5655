#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/client/room_client.h"
#include "platform/net/client/room_listener.h"

namespace lobby {

// The lobby of the play-with-friends mode, in the main menu beside FindingTextBlink: connects
// to the room service (App service room::RoomSession), shows whether the phone is online,
// creates a room named by a random five-digit number or joins one by its typed number, keeps
// the room master's player list, notices a host who left, shares the invitation, and lets the
// room master start the room game on every phone.
//
// Uses the App's room::RoomSession, platform::PrefsStore, platform::DeviceServices (the app
// version), platform::ShareService and lobby::LobbySettings where provided; without a session
// the lobby shows "Offline" and does nothing else.
class MenuController : public engine::Component, public platform::RoomListener {
 public:
  static constexpr const char* RoomScene = "OnlineBaby";
  static constexpr const char* NoRoomIdText = "You need a room id to enter";
  static constexpr const char* MasterWaitingLine =
      "you are master client, waiting for full amount of players to start the game";
  static constexpr const char* DisconnectedLine = "You are disconnected because of ";
  static constexpr const char* CopiedText = "Copied";
  static constexpr int MaxPlayers = 5;
  static constexpr float CopiedSeconds = 2.0f;
  static constexpr const char* DefaultNickname = "Player";

  // Scene objects.
  engine::ObjectRef Enter;          // the master's start button: [0] image, [1] text
  engine::ObjectRef JoinPanel;
  engine::ObjectRef OneMorePanel;   // the joiner's waiting panel (JoiningTheRoom)
  engine::ObjectRef OneMorePanel2;  // the lobby's message panel: [0] carries the text
  engine::ObjectRef Connecting;     // the connection lamp
  engine::ObjectRef ReconnetPanel;
  engine::ObjectRef Reconnect2;
  engine::ObjectRef hostLeftPanel;
  engine::ObjectRef JoinText;       // the typed room number (an input field, or a text)
  engine::ObjectRef Roomid;         // the created room's number, for its master
  engine::ObjectRef offlineText;    // "Online" / "Offline"
  engine::ObjectRef CopiedNote;     // "Copied", a moment, when the invitation went to the clipboard
  bool isProcessing = false;
  bool isFocus = true;
  // The player list: entries made by `playerListing` under `content`, in order of addition.
  engine::ObjectRef content;
  std::function<engine::GameObject*(engine::GameObject& content)> playerListing;
  std::vector<engine::ObjectRef> _listing;

  void start() override;
  void update() override;

  // Buttons.
  void ConnectWithNetwork();
  void CreateRoom();
  void JoinRoom();
  void EnterRoom();
  void Disconnect();
  void HostLeftFalse();
  void WannaPlayOffline();
  void ShareText();
  engine::Sequence ShareTextInAndroid();
  void CloseMessage();

  // The player list.
  void AddPlayerListings(const platform::NetPlayer& player);
  void GetCurrentRoomPlayer();

  // The service's events.
  void onConnected() override;
  void onDisconnected(platform::DisconnectCause cause) override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(int code, const std::string& message) override;
  void onLeftRoom() override;
  void onPlayerEntered(const platform::NetPlayer& player) override;
  void onPlayerLeft(const platform::NetPlayer& player) override;
  void onMasterChanged(const platform::NetPlayer& newMaster) override;
  void onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) override;

 private:
  platform::RoomClient* client() const;
  void showMessage(const std::string& text);
  void showMenuMessage(const char* text);
  void clearListing();
  void renumberListing();
  void openJoinPanelFromLink();
  void shareFinished(bool copied);
  engine::Sequence HideCopiedNote();

  void dimEnter();
  // A phone that comes to the menu still in its room (it chose to play again) is in that
  // room's waiting panel; its master opens the room for the next match.
  void backInTheRoom();
  void openForNextMatch();
  void showGuestPanel();
  // Players still at the last match's table are not back yet: not listed, not counted.
  static bool atTable(const platform::NetPlayer& player);
  int playersBack() const;
  bool listed(int seat) const;
  std::string nickname() const;  // the profile's name as the room service takes it
  void emptyJoinFieldOnOpening();

  bool shareAnswered_ = true;
  bool rejoiningKept_ = false;  // asking for the seat this page held before it was loaded again
  bool joinPanelWasOpen_ = false;
  // Enter's look as the scene built it (dim), for every new room to start from.
  engine::Color enterPicture_{}, enterLabel_{};
};

}  // namespace lobby
