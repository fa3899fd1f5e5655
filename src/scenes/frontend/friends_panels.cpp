/*
 * Builds the dialogs for playing with friends: creating or joining a room, typing its number,
 * waiting as master or joiner, and the notices. buildFriendsPanels() adds a MenuController to the
 * lobby host, and a short-lived FriendsBuilder creates the objects and stores references to them
 * in that controller and in the menu's FindingTextBlink. From then on control runs through button
 * callbacks: room and connection actions go to MenuController, moves between menu panels to
 * FindingTextBlink, and leaving a joined room to a JoiningTheRoom on that room's own panel.
 */
#include "scenes/frontend/friends_panels.h"

#include "kit/button_binding.h"
#include "lobby/joining_the_room.h"
#include "lobby/menu_controller.h"
#include "lobby/player_listing.h"
#include "scenes/fit_text.h"
#include "scenes/frontend/front_end_canvas.h"

namespace scenes {

using namespace fe;
using engine::ObjectRef;
using frontend::FindingTextBlink;
using kit::on;
using lobby::JoiningTheRoom;
using lobby::MenuController;

namespace {

constexpr float kRow = 26;      // one entry of the master's player list
constexpr float kListRow = 21;  // one row of the joiner's list
constexpr engine::Color kDim = engine::Color::rgb(255, 255, 255, 0.45f);
constexpr engine::Color kLampRed = engine::Color::rgb(255, 0, 0);

GameObject& title(engine::App& app, GameObject& card, const char* text, float y = 32) {
  GameObject& t = kit::label(app, &card, "Title", text, 20, kit::at({0.5f, 0}, {0, y}, {190, 30}), kTheme.ink);
  t.text()->bold = true;
  return t;
}

// Turned, the screen is 360 px high and the house banner takes its bottom: a card moves up
// and shrinks a little, its 48 px buttons still 44 px.
void fitTurned(frontend::ScreenLayout* layout, GameObject& card) {
  // Without a ScreenLayout on the root, a card keeps its one placement whichever way the screen is
  // held.
  if (!layout) return;
  Transform turned = card.transform();
  // Worked for a centred card of the tallest kind here: 330 px shrinks to about 304, and with its
  // centre at 180 - 26 = 154 it runs from about 2 to 306 of the 360 px.
  turned.position.y -= 26;
  turned.scale = {0.92f, 0.92f};
  layout->add(card, card.transform(), turned);
}

// A dialog whose card carries the message as its own text, so the panel's first child holds it.
GameObject& messageDialog(engine::App& app, frontend::ScreenLayout* layout, GameObject& root, const char* name,
                          const char* text, std::function<void()> ok) {
  GameObject& panel = kit::backdrop(app, kTheme, &root, name);
  GameObject& message = kit::card(app, kTheme, &panel, "Message", {290, 200});
  message.addText(text, 18).color = kTheme.ink;
  message.text()->bold = true;
  kit::button(app, kTheme, &message, "OkButton", "OK", kit::at({0.5f, 1}, {0, -40}, {120, 48}), std::move(ok));
  fitTurned(layout, message);
  // The backdrop is returned, not the card, so a reference to the result covers the card and its
  // button as well.
  return panel;
}

// Exists only while buildFriendsPanels() runs. Its members are plain references, so a callback
// that outlives the build must hold ObjectRefs or take what it needs from its arguments, and must
// not capture `this`.
struct FriendsBuilder {
  engine::App& app;
  GameObject& root;
  GameObject& menuHost;
  GameObject& lobbyHost;
  FindingTextBlink& menu;
  MenuController& lobby;
  frontend::ScreenLayout* layout;

  // Both helpers name the host object and a method, not the component reference held above, so the
  // callbacks do not depend on this builder.
  std::function<void()> menuOp(void (FindingTextBlink::*op)()) { return on<FindingTextBlink>(menuHost, op); }
  std::function<void()> lobbyOp(void (MenuController::*op)()) { return on<MenuController>(lobbyHost, op); }

  void choice() {
    GameObject& panel = kit::backdrop(app, kTheme, &root, "PlayWithFriendPanel");
    GameObject& c = kit::card(app, kTheme, &panel, "Card", {300, 300});
    fitTurned(layout, c);
    title(app, c, "Play with friends");
    // The connection lamp and its word.
    GameObject& lamp = kit::picture(app, &c, "ConnectionLamp", "button_round", kit::at({0.5f, 0}, {-40, 70}, {16, 16}));
    // Red matches the word "Offline" below, so lamp and word agree from the start.
    lamp.image()->color = kLampRed;
    lobby.Connecting = ObjectRef(&lamp);
    GameObject& word = kit::label(app, &c, "ConnectionText", "Offline", 15, kit::at({0.5f, 0}, {14, 70}, {90, 22}), kTheme.ink);
    // Left-aligned so that the word starts beside the lamp whatever its length: its box begins at
    // 14 - 45 = -31, one pixel past the lamp's right edge at -40 + 8 = -32.
    word.text()->align = engine::TextAlign::Left;
    lobby.offlineText = ObjectRef(&word);
    kit::button(app, kTheme, &c, "CreateRoomButton", "Create a room", kit::centered({0, -20}, {220, 52}), lobbyOp(&MenuController::CreateRoom));
    kit::button(app, kTheme, &c, "JoinRoomButton", "Join a room", kit::centered({0, 44}, {220, 52}), menuOp(&FindingTextBlink::Join));
    kit::button(app, kTheme, &c, "BackButton", "Back", kit::at({0.5f, 1}, {0, -36}, {130, 48}), menuOp(&FindingTextBlink::BackFromPlayWithFriends));
    menu.PlayWithFriendPanel = ObjectRef(&panel);
  }

  void join() {
    GameObject& panel = kit::backdrop(app, kTheme, &root, "JoinPanel");
    GameObject& c = kit::card(app, kTheme, &panel, "Card", {300, 280});
    fitTurned(layout, c);
    title(app, c, "Room number");
    GameObject& number = kit::box(app, &c, "RoomNumberField", kit::centered({0, -38}, {200, 50}));
    number.addImage("button").color = engine::Color::rgb(255, 250, 235);
    engine::InputField& field = number.addInputField();
    field.characterLimit = 5;
    field.placeholder = "5 digits";
    field.numeric = true;  // the phone's number pad
    lobby.JoinText = ObjectRef(&number);
    GameObject& offline = kit::label(app, &c, "NoConnection", "No connection", 14, kit::centered({0, 2}, {220, 20}),
                                engine::Color::rgb(200, 30, 30));
    // Starts hidden. It is the small line between the number field (lower edge at -13) and the
    // Join button (upper edge at 23), though the lobby knows it as Reconnect2.
    offline.setActive(false);
    lobby.Reconnect2 = ObjectRef(&offline);
    kit::button(app, kTheme, &c, "JoinButton", "Join", kit::centered({0, 48}, {150, 50}), lobbyOp(&MenuController::JoinRoom));
    kit::button(app, kTheme, &c, "BackButton", "Back", kit::at({0.5f, 1}, {0, -34}, {130, 48}), menuOp(&FindingTextBlink::BackJoin));
    // Both controllers refer to this same panel, because its Join button calls the lobby and its
    // Back button calls the menu.
    menu.JoinPanel = ObjectRef(&panel);
    lobby.JoinPanel = ObjectRef(&panel);
  }

  // The room master's waiting panel: the number to share, who is in, invite and start.
  void mastersWaiting() {
    GameObject& panel = kit::backdrop(app, kTheme, &root, "JoiningPanel");
    GameObject& c = kit::card(app, kTheme, &panel, "Card", {300, 330});
    fitTurned(layout, c);
    // Back needs two controllers on two hosts, so the callback carries a reference to each and
    // tests it when pressed; if one host is gone, the other's step still runs. The lobby
    // disconnects before the menu goes back.
    ObjectRef lobbyRef(&lobbyHost), menuRef(&menuHost);
    kit::button(app, kTheme, &c, "BackButton", "Back", kit::at({0, 0}, {58, 40}, {84, 48}), [lobbyRef, menuRef] {
      if (lobbyRef)
        if (auto* l = lobbyRef->getComponent<MenuController>()) l->Disconnect();
      if (menuRef)
        if (auto* m = menuRef->getComponent<FindingTextBlink>()) m->BackGame();
    });
    // title() would centre the heading, but Back occupies x 16 to 100 of this 300 px card, so the
    // heading is shifted right and runs from 119 to 269.
    kit::label(app, &c, "Title", "Your room", 20, kit::at({0.5f, 0}, {44, 38}, {150, 30}), kTheme.ink).text()->bold = true;
    kit::label(app, &c, "RoomCaption", "Room number", 14, kit::at({0.5f, 0}, {0, 68}, {260, 20}), kTheme.ink);
    GameObject& number = kit::label(app, &c, "RoomNumber", "", 30, kit::at({0.5f, 0}, {0, 96}, {260, 36}), kTheme.ink);
    number.text()->bold = true;
    lobby.Roomid = ObjectRef(&number);
    GameObject& list = kit::box(app, &c, "Players", kit::at({0.5f, 0}, {0, 184}, {240, 5 * kRow}));
    lobby.content = ObjectRef(&list);
    // Makes one entry of the player list on demand. It captures nothing and gets the app from
    // `content`, so it stays usable after the builder is gone.
    lobby.playerListing = [](GameObject& content) -> GameObject* {
      engine::App& a = content.app();
      int row = 0;
      // An entry already marked for destruction can still be among the children. Counting it would
      // push the new entry a row too low, or refuse it although a place is coming free.
      for (GameObject* child : content.children())
        if (!child->destroyPending()) ++row;
      // A full list gives null instead of an entry, so the caller has to allow for that.
      if (row >= MenuController::MaxPlayers) return nullptr;
      GameObject& entry = a.create("PlayerEntry", &content);
      // The half row turns a row number into the centre of its row: row 0 lies at 13 and row 4 at
      // 117, inside the box of 5 * 26 = 130.
      entry.transform() = kit::at({0.5f, 0}, {0, kRow * (row + 0.5f)}, {240, kRow});
      GameObject& text = kit::label(a, &entry, "Text", "", 17, kit::centered({0, 0}, {232, kRow}), kTheme.ink);
      text.text()->align = engine::TextAlign::Left;
      text.addComponent<FitText>().size = 17;  // a long name shrinks, then ends in "…", in its row
      auto& listing = entry.addComponent<lobby::PlayerListing>();
      listing.text = ObjectRef(&text);
      // The same pitch as the placement above; the two must change together.
      listing.rowHeight = kRow;
      return &entry;
    };
    GameObject& copied = kit::label(app, &c, "CopiedNote", MenuController::CopiedText, 14, kit::at({0.5f, 1}, {-70, -68}, {120, 20}),
                               engine::Color::rgb(20, 120, 40));
    copied.text()->bold = true;
    copied.setActive(false);
    lobby.CopiedNote = ObjectRef(&copied);
    kit::button(app, kTheme, &c, "InviteButton", "Invite", kit::at({0.5f, 1}, {-70, -36}, {130, 48}), lobbyOp(&MenuController::ShareText));
    // The start button: its picture first, its text second, both dim until a second player is in.
    GameObject& enter = kit::box(app, &c, "EnterButton", kit::at({0.5f, 1}, {70, -36}, {130, 48}));
    enter.addButton().interactable = false;
    enter.button()->addListener(lobbyOp(&MenuController::EnterRoom));
    kit::picture(app, &enter, "Picture", "button", Transform::stretch()).image()->color = kDim;
    GameObject& start = kit::label(app, &enter, "Label", "Start", 20, Transform::stretch(), kTheme.ink);
    start.text()->bold = true;
    // Replaces the label's ink with a dark colour at the same 0.45 alpha as kDim. Making the
    // button look ready therefore takes a change to both children, besides setting `interactable`.
    start.text()->color = engine::Color::rgb(40, 26, 8, 0.45f);
    lobby.Enter = ObjectRef(&enter);
    menu.JoiningPanel = ObjectRef(&panel);
  }

  // The waiting panel of a player in someone else's room: the room, its host and who is in.
  void joinersWaiting() {
    GameObject& panel = kit::backdrop(app, kTheme, &root, "OneMorePanel");
    GameObject& c = kit::card(app, kTheme, &panel, "Card", {300, 330});
    fitTurned(layout, c);
    title(app, c, "Waiting room", 30);
    kit::label(app, &c, "RoomCaption", "Room number", 13, kit::at({0.5f, 0}, {-70, 60}, {130, 18}), kTheme.ink);
    GameObject& number = kit::label(app, &c, "RoomNumber", "", 22, kit::at({0.5f, 0}, {-70, 82}, {130, 28}), kTheme.ink);
    number.text()->bold = true;
    kit::label(app, &c, "HostCaption", "Host", 13, kit::at({0.5f, 0}, {70, 60}, {130, 18}), kTheme.ink);
    GameObject& host = kit::label(app, &c, "HostName", "", 17, kit::at({0.5f, 0}, {70, 82}, {130, 28}), kTheme.ink);
    host.text()->bold = true;
    // FitText sets the font from its own size, not from the label's, so this repeats the 17; left
    // out, the name would be drawn at the default 16. In this 130 px bold label up to 11
    // characters keep size 17, up to 18 shrink to fit, and longer names are cut.
    host.addComponent<FitText>().size = 17;
    // This component sits on the panel itself and not on the lobby host, which is why the Leave
    // button below is bound to `panel`.
    auto& waiting = panel.addComponent<JoiningTheRoom>();
    // The centre is worked out from a top edge at 106: five rows of 21 make 105, so it lies at
    // 158.5.
    GameObject& list = kit::box(app, &c, "Players", kit::at({0.5f, 0}, {0, 106 + 5 * kListRow / 2}, {240, 5 * kListRow}));
    // Unlike the master's list, these rows are all made now, hidden, and kept by index. The number
    // of rows follows the Players array while the box above is sized for five, so a change to one
    // needs the other.
    for (std::size_t row = 0; row < waiting.Players.size(); ++row) {
      GameObject& line = kit::label(app, &list, "Player" + std::to_string(row + 1), "", 15,
                               kit::at({0.5f, 0}, {0, kListRow * (static_cast<float>(row) + 0.5f)}, {232, kListRow}), kTheme.ink);
      line.text()->align = engine::TextAlign::Left;
      line.addComponent<FitText>().size = 15;  // a long name shrinks, then ends in "…", in its row
      line.setActive(false);
      waiting.Players[row] = ObjectRef(&line);
    }
    GameObject& wait = kit::label(app, &c, "WaitText", JoiningTheRoom::WaitBase, 14, kit::at({0.5f, 1}, {0, -74}, {280, 22}), kTheme.ink);
    waiting.HostName = ObjectRef(&host);
    waiting.RoomId = ObjectRef(&number);
    waiting.WaitText = ObjectRef(&wait);
    kit::button(app, kTheme, &c, "BackButton", "Leave", kit::at({0.5f, 1}, {0, -36}, {130, 48}), on<JoiningTheRoom>(panel, &JoiningTheRoom::Leaveroom));
    lobby.OneMorePanel = ObjectRef(&panel);
  }

  void notices() {
    // Starts without words, whereas the next dialog has its sentence fixed here.
    lobby.OneMorePanel2 =
        ObjectRef(&messageDialog(app, layout, root, "LobbyMessage", "", lobbyOp(&MenuController::CloseMessage)));
    lobby.hostLeftPanel = ObjectRef(&messageDialog(app, layout, root, "HostLeftPanel", "The host left the room.",
                                                   lobbyOp(&MenuController::HostLeftFalse)));

    // Built by hand because messageDialog() offers a single OK button. This one has no plain way
    // to close: the player either tries the connection again or goes on offline, and both choices
    // go to the lobby.
    GameObject& lost = kit::backdrop(app, kTheme, &root, "ReconnectPanel");
    GameObject& c = kit::card(app, kTheme, &lost, "Card", {300, 240});
    fitTurned(layout, c);
    title(app, c, "Connection lost", 36);
    kit::label(app, &c, "Message", "Friends rooms need the internet.", 15, kit::at({0.5f, 0}, {0, 76}, {260, 40}), kTheme.ink);
    kit::button(app, kTheme, &c, "RetryButton", "Try again", kit::centered({0, 18}, {200, 48}), lobbyOp(&MenuController::ConnectWithNetwork));
    kit::button(app, kTheme, &c, "OfflineButton", "Play offline", kit::at({0.5f, 1}, {0, -36}, {200, 48}),
                lobbyOp(&MenuController::WannaPlayOffline));
    lobby.ReconnetPanel = ObjectRef(&lost);
  }
};

}  // namespace

// `menu` must be the FindingTextBlink that sits on `menuHost`: the panel references are written
// into the former, while the buttons reach the component through the latter. Each call adds
// another MenuController, so call it once for a given lobby host.
void buildFriendsPanels(engine::App& app, GameObject& root, GameObject& menuHost, GameObject& lobbyHost,
                        FindingTextBlink& menu) {
  // Comes before the building steps, since they all store their objects in its fields.
  MenuController& lobby = lobbyHost.addComponent<MenuController>();
  FriendsBuilder b{app, root, menuHost, lobbyHost, menu, lobby, root.getComponent<frontend::ScreenLayout>()};
  b.choice();
  b.join();
  b.mastersWaiting();
  b.joinersWaiting();
  b.notices();
}

}  // namespace scenes
