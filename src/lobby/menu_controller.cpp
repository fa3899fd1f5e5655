#include "lobby/menu_controller.h"

#include <algorithm>
#include <utility>

#include "frontend/app_services.h"
#include "frontend/finding_text_blink.h"
#include "kit/app_services.h"
#include "kit/objects.h"
#include "lobby/invitation.h"
#include "lobby/joining_the_room.h"
#include "lobby/lobby_settings.h"
#include "lobby/player_listing.h"
#include "lobby/room_nickname.h"
#include "platform/share/share_service.h"
#include "profile/profile.h"
#include "room/room_calls.h"
#include "room/room_session.h"
#include "room/seat_keeper.h"

namespace lobby {

using engine::GameObject;

platform::RoomClient* MenuController::client() const {
  room::RoomSession* session = room::RoomSession::of(app());
  return session ? &session->client() : nullptr;
}

// ---- life

void MenuController::start() {
  isProcessing = false;
  isFocus = true;
  if (GameObject* enter = Enter.get()) {
    if (GameObject* pic = enter->child(0); pic && pic->image()) enterPicture_ = pic->image()->color;
    if (GameObject* label = enter->child(1); label && label->text()) enterLabel_ = label->text()->color;
  }
  if (room::RoomSession* session = room::RoomSession::of(app())) {
    session->listen(*this);
    if (!session->client().isConnected()) ConnectWithNetwork();
    else if (session->client().inRoom()) backInTheRoom();
  }
  openJoinPanelFromLink();
  joinPanelWasOpen_ = kit::isShown(JoinPanel);  // opened by a link: its number stays
}

void MenuController::openJoinPanelFromLink() {
  auto* settings = app().service<LobbySettings>();
  if (!settings || settings->linkedRoom.empty()) return;
  // Once per page: the link has been followed.
  const std::string room = std::exchange(settings->linkedRoom, std::string());
  if (!Invitation::isRoomNumber(room)) return;
  if (GameObject* field = JoinText.get()) {
    if (field->inputField()) field->inputField()->type(room);
    else kit::setText(field, room);
  }
  kit::setShown(JoinPanel, true);
}

void MenuController::update() {
  emptyJoinFieldOnOpening();
  if (auto* share = app().service<platform::ShareService>()) isFocus = share->hasFocus();
  profile::Profile p = kit::profileOf(app());
  platform::RoomClient* c = client();
  const bool connected = c && c->isConnected();

  kit::setShown(hostLeftPanel, p.get(profile::HostLeft) == 1);
  if (connected) {
    kit::setColour(Connecting.get(), engine::Color::rgb(0, 255, 0));
    kit::setText(offlineText.get(), "Online");
    if (kit::isShown(ReconnetPanel)) kit::setShown(ReconnetPanel, false);
  } else {
    kit::setColour(Connecting.get(), engine::Color::rgb(255, 0, 0));
    kit::setText(offlineText.get(), "Offline");
  }
  if (c && c->inRoom() && playersBack() > 1 && Enter) {
    if (Enter->button()) Enter->button()->interactable = true;
    kit::setColour(Enter->child(0), engine::Color::rgb(255, 255, 255));
    if (GameObject* label = Enter->child(1))
      if (label->text()) label->text()->color = engine::Color::rgb(255, 255, 255);
  }
  if (c && c->inRoom() && c->playerCount() == 1 && kit::isShown(OneMorePanel)) {
    // The host of the room this phone joined has gone, and nobody else is here.
    p.set(profile::HostLeft, 1);
    c->leaveRoom();
    app().loadScene(app().activeScene().name);
  }
  if (connected) kit::setShown(Reconnect2, false);
}

// ---- buttons

void MenuController::ConnectWithNetwork() {
  room::RoomSession* session = room::RoomSession::of(app());
  if (!session) return;
  auto* device = frontend::deviceOf(app());
  std::string version = device ? device->appVersion() : std::string();
  if (version.empty()) version = "0";
  if (!session->connect(version, nickname())) {
    // Refused at once (a nickname the service would not take): try with the plain one.
    session->connect(version, DefaultNickname);
  }
}

void MenuController::CreateRoom() {
  platform::RoomClient* c = client();
  if (!c || !c->isConnected()) {
    showMenuMessage(frontend::FindingTextBlink::NotConnectedText);
    return;
  }
  auto* menu = app().findComponent<frontend::FindingTextBlink>();
  const std::int32_t number = menu ? menu->RandomRoom() : app().random().range(11111, 99999);
  c->setNickname(nickname());  // the name as it is now: it may have changed since the connect
  platform::RoomOptions options;
  options.maxPlayers = MaxPlayers;
  options.isOpen = true;
  options.isVisible = true;
  // The room table switches scene following off for its match; a new room of the same
  // connection follows its master again.
  c->setAutomaticallySyncScene(true);
  c->createRoom(std::to_string(number), options);
}

void MenuController::JoinRoom() {
  platform::RoomClient* c = client();
  if (!c || !c->isConnected()) {
    showMenuMessage(frontend::FindingTextBlink::NotConnectedText);
    return;
  }
  std::string typed;
  if (GameObject* field = JoinText.get()) {
    if (field->inputField()) typed = field->inputField()->text;
    else if (field->text()) typed = field->text()->text;
  }
  if (typed.empty()) {
    showMessage(NoRoomIdText);
    return;
  }
  c->setAutomaticallySyncScene(true);
  c->setNickname(nickname());
  c->joinRoom(typed);  // exactly as typed: the service says what it makes of it
}

void MenuController::EnterRoom() {
  platform::RoomClient* c = client();
  if (!c || !c->inRoom() || !c->isMasterClient()) return;
  c->setRoomFlags(false, false);
  c->loadLevel(RoomScene);
}

void MenuController::Disconnect() {
  kit::setShown(JoinPanel, false);
  platform::RoomClient* c = client();
  if (!c) return;
  const bool wasMaster = c->isMasterClient();  // asked before leaving: afterwards nobody is
  c->leaveRoom();
  if (wasMaster) clearListing();
}

void MenuController::HostLeftFalse() { kit::profileOf(app()).set(profile::HostLeft, 0); }

void MenuController::WannaPlayOffline() { kit::setShown(ReconnetPanel, false); }

void MenuController::CloseMessage() { kit::setShown(OneMorePanel2, false); }

// ---- the invitation

void MenuController::ShareText() {
  // isProcessing stays true while the sequence waits for the share to end, so a press in that time
  // is dropped.
  if (!isProcessing) startSequence(ShareTextInAndroid());
}

engine::Sequence MenuController::ShareTextInAndroid() {
  platform::RoomClient* c = client();
  const std::string room = c && c->room() ? c->room()->name : std::string();
  auto* settings = app().service<LobbySettings>();
  const std::string link = Invitation::link(settings ? settings->storePageUrl : std::string(), room);
  isProcessing = true;
  if (auto* share = app().service<platform::ShareService>()) {
    // Cleared before share() is called: done afterwards, it would wipe out an answer given during
    // the call, and the wait below would not end.
    shareAnswered_ = false;
    platform::ShareRequest request{Invitation::Title, Invitation::Subject, Invitation::text(room, link), link};
    // The scene may be reloaded before the answer comes, so the callback holds a reference it can
    // test and looks the component up again, where a captured `this` could dangle.
    engine::ObjectRef self(&gameObject());
    share->share(request, [self](platform::ShareOutcome outcome) {
      if (self)
        if (auto* menu = self->getComponent<MenuController>())
          menu->shareFinished(outcome == platform::ShareOutcome::Copied);
    });
  }
  // The sheet takes the focus; the share is over when the game is in front again and the
  // platform has answered (a sheet may open a moment after the press).
  co_await engine::waitUntil([this] { return isFocus && shareAnswered_; });
  isProcessing = false;
}

void MenuController::shareFinished(bool copied) {
  shareAnswered_ = true;
  if (copied && CopiedNote) {
    kit::setShown(CopiedNote, true);
    kit::setText(CopiedNote.get(), CopiedText);
    if (CopiedNote->activeInHierarchy()) startSequence(HideCopiedNote());
  }
}

engine::Sequence MenuController::HideCopiedNote() {
  co_await engine::wait(CopiedSeconds);
  kit::setShown(CopiedNote, false);
}

// ---- messages

void MenuController::showMessage(const std::string& text) {
  kit::setShown(OneMorePanel2, true);
  if (OneMorePanel2) kit::setText(OneMorePanel2->child(0), text);
}

void MenuController::showMenuMessage(const char* text) {
  auto* menu = app().findComponent<frontend::FindingTextBlink>();
  if (!menu) return;
  kit::setShown(menu->NotEnoughMoney, true);
  if (menu->NotEnoughMoney) kit::setText(menu->NotEnoughMoney->child(0), text);
}

// ---- the player list

void MenuController::AddPlayerListings(const platform::NetPlayer& player) {
  if (atTable(player) || listed(player.seat)) return;
  GameObject* parent = content.get();
  if (!parent || !playerListing) return;
  GameObject* entry = playerListing(*parent);
  PlayerListing* listing = entry ? entry->getComponent<PlayerListing>() : nullptr;
  if (!listing) return;  // an entry that cannot be made is skipped
  listing->SetPlayerInfo(player);
  _listing.emplace_back(entry);
}

void MenuController::GetCurrentRoomPlayer() {
  platform::RoomClient* c = client();
  if (!c) return;
  for (const platform::NetPlayer* p : c->players()) AddPlayerListings(*p);
}

void MenuController::clearListing() {
  for (engine::ObjectRef& entry : _listing)
    if (entry) entry->destroy();
  _listing.clear();
}

// After entry 2 of 3 has gone, the third becomes 2. Only entries that still exist advance the
// number, so no gap is left.
void MenuController::renumberListing() {
  int number = 0;
  for (engine::ObjectRef& entry : _listing)
    if (entry)
      if (auto* listing = entry->getComponent<PlayerListing>()) listing->Renumber(++number);
}

// ---- the service's events

void MenuController::onConnected() {
  platform::RoomClient* c = client();
  c->setAutomaticallySyncScene(true);
  // The page was loaded again while it held a seat: back to it first.
  if (room::SeatKeeper* keeper = room::SeatKeeper::of(app())) rejoiningKept_ = keeper->rejoinKept();
  c->setNickname(nickname());
}

std::string MenuController::nickname() const {
  return roomNickname(kit::profileOf(app()).get(profile::PlayerName), DefaultNickname);
}

void MenuController::emptyJoinFieldOnOpening() {
  const bool open = kit::isShown(JoinPanel);
  if (open && !joinPanelWasOpen_) {
    // A new opening: the last number typed is gone, so new typing is not swallowed by the
    // five-digit limit and a second join goes where it is meant to.
    if (GameObject* field = JoinText.get()) {
      if (field->inputField()) field->inputField()->text.clear();
      else kit::setText(field, "");
    }
  }
  joinPanelWasOpen_ = open;
}

void MenuController::onDisconnected(platform::DisconnectCause cause) {
  app().log(std::string(DisconnectedLine) + platform::disconnectCauseName(cause));
  auto* menu = app().findComponent<frontend::FindingTextBlink>();
  if ((menu && kit::isShown(menu->JoiningPanel)) || kit::isShown(OneMorePanel)) {
    // The reloaded menu starts with its panels as laid out, and connects again.
    app().loadScene(app().activeScene().name);
  }
  kit::setShown(ReconnetPanel, true);
  kit::setShown(Reconnect2, true);
}

void MenuController::onCreatedRoom() {
  platform::RoomClient* c = client();
  if (!c->inRoom()) return;
  // A new room starts alone: the start of a room this master left earlier does not carry over.
  dimEnter();
  kit::setText(Roomid.get(), c->room()->name);
  if (auto* menu = app().findComponent<frontend::FindingTextBlink>()) menu->CreateGame();
  GetCurrentRoomPlayer();
}

void MenuController::dimEnter() {
  GameObject* enter = Enter.get();
  if (!enter) return;
  if (enter->button()) enter->button()->interactable = false;
  kit::setColour(enter->child(0), enterPicture_);
  if (GameObject* label = enter->child(1))
    if (label->text()) label->text()->color = enterLabel_;
}

void MenuController::onCreateRoomFailed(int, const std::string& message) { showMessage(message); }

void MenuController::onJoinRoomFailed(int code, const std::string& message) {
  if (rejoiningKept_) {
    room::SeatKeeper* keeper = room::SeatKeeper::of(app());
    if (keeper && keeper->askAgainAfter(code)) return;  // its old connection may still be going
    // The seat this page held is gone, or played on another screen: the menu, and why.
    rejoiningKept_ = false;
    return showMenuMessage(message.c_str());
  }
  showMessage(message);
}

void MenuController::onJoinedRoom() {
  platform::RoomClient* c = client();
  if (std::exchange(rejoiningKept_, false)) {
    // Back in the seat this page held. At a match the room's scene follows; a room between
    // matches has this phone in its waiting panel.
    if (c->room() && !c->room()->sceneName.empty()) return;
    if (room::SeatKeeper* keeper = room::SeatKeeper::of(app())) keeper->forgetKept();
    return backInTheRoom();
  }
  const bool master = c->isMasterClient();
  if (!master) showGuestPanel();
  // The seat name is the service's seat: the lowest free one, so two phones of a room never
  // hold the same name even after someone left the waiting room.
  const int seat = c->localSeat();
  if (seat >= 1 && seat <= MaxPlayers) c->setLocalProperty("player", "P" + std::to_string(seat));
  if (master) app().log(MasterWaitingLine);
}

void MenuController::onLeftRoom() { kit::setShown(OneMorePanel, false); }

void MenuController::onPlayerEntered(const platform::NetPlayer& player) {
  app().log("Player entered the room: " + player.nickname + " (seat " + std::to_string(player.seat) + ")");
  AddPlayerListings(player);
}

void MenuController::onPlayerLeft(const platform::NetPlayer& player) {
  // By seat: two players may share a nickname.
  auto it = std::find_if(_listing.begin(), _listing.end(), [&](const engine::ObjectRef& entry) {
    auto* listing = entry ? entry->getComponent<PlayerListing>() : nullptr;
    return listing && listing->player().seat == player.seat;
  });
  if (it == _listing.end()) return;
  (*it)->destroy();
  _listing.erase(it);
  // The rows after the gap move up: Renumber() rewrites the number and, where a row height is set,
  // the position.
  renumberListing();
}

void MenuController::onMasterChanged(const platform::NetPlayer& newMaster) {
  platform::RoomClient* c = client();
  // The host left the waiting room and this phone has the role now: without the master's
  // panel and its start button the room could never start. Alone, it is the host-left case.
  if (!newMaster.isLocal || !c->inRoom() || c->playerCount() < 2 || !kit::isShown(OneMorePanel)) return;
  kit::setShown(OneMorePanel, false);
  kit::setText(Roomid.get(), c->room()->name);
  if (auto* menu = app().findComponent<frontend::FindingTextBlink>()) kit::setShown(menu->JoiningPanel, true);
  openForNextMatch();
  clearListing();
  GetCurrentRoomPlayer();
  renumberListing();
}

void MenuController::onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) {
  if (key != room::kAtTableProperty || atTable(player)) return;
  AddPlayerListings(player);  // back from the last match's table
  renumberListing();
}

// ---- another match in the same room

void MenuController::backInTheRoom() {
  platform::RoomClient* c = client();
  c->setAutomaticallySyncScene(true);
  c->setLocalProperty(room::kAtTableProperty, std::int32_t{0});
  clearListing();
  if (!c->isMasterClient()) return showGuestPanel();
  openForNextMatch();
  dimEnter();
  kit::setText(Roomid.get(), c->room() ? c->room()->name : std::string());
  if (auto* menu = app().findComponent<frontend::FindingTextBlink>()) menu->CreateGame();
  GetCurrentRoomPlayer();
  renumberListing();
}

void MenuController::openForNextMatch() {
  platform::RoomClient* c = client();
  if (!c || !c->isMasterClient() || !c->room()) return;
  if (!c->room()->sceneName.empty()) c->returnRoomToWaiting();
  if (!c->room()->isOpen || !c->room()->isVisible) c->setRoomFlags(true, true);
}

void MenuController::showGuestPanel() {
  platform::RoomClient* c = client();
  kit::setShown(OneMorePanel, true);
  if (GameObject* panel = OneMorePanel.get())
    if (auto* waiting = panel->getComponent<JoiningTheRoom>()) {
      const platform::NetPlayer* host = c->player(c->masterSeat());
      kit::setText(waiting->HostName.get(), host ? host->nickname : std::string());
      kit::setText(waiting->RoomId.get(), c->room() ? c->room()->name : std::string());
    }
}

bool MenuController::atTable(const platform::NetPlayer& player) {
  auto it = player.properties.find(room::kAtTableProperty);
  const auto* value = it == player.properties.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
  return value && *value == 1;
}

int MenuController::playersBack() const {
  platform::RoomClient* c = client();
  int back = 0;
  if (c)
    for (const platform::NetPlayer* p : c->players()) back += atTable(*p) ? 0 : 1;
  return back;
}

bool MenuController::listed(int seat) const {
  return std::any_of(_listing.begin(), _listing.end(), [&](const engine::ObjectRef& entry) {
    auto* listing = entry ? entry->getComponent<PlayerListing>() : nullptr;
    return listing && listing->player().seat == seat;
  });
}

}  // namespace lobby
