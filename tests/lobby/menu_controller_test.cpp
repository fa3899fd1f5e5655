// The lobby on the real main menu, several phones over the in-process room service: creating
// and joining by number, the refusals, seat names, the start, the host who left, a lost
// connection.
#include <gtest/gtest.h>

#include <set>

#include "frontend/finding_text_blink.h"
#include "lobby/player_listing.h"
#include "lobby/room_nickname.h"
#include "scenes/fit_text.h"
#include "room/play_with_friends_game_manager.h"
#include "lobby_phones.h"

namespace {

using lobbytest::LobbyPhone;
using lobbytest::LoopbackPhones;
using Lines = std::vector<std::string>;

// Plays the lobby of the real menu on several simulated phones and checks what their panels,
// player lists and clients show. Each test builds its own set of phones on one shared room
// service, makes a room on one phone, joins from others and runs frames until the answers have
// arrived. Profiles belong to a single phone, so names and notices are set and read per phone. The
// seat-name helper reads the "player" property of a phone's own player and gives one marker
// outside a room and another when the property is missing, so a failed comparison tells the two
// apart.
std::string seatName(LobbyPhone& p) {
  const platform::NetPlayer* self = p.client().localPlayer();
  if (!self) return "<not in a room>";
  auto it = self->properties.find("player");
  return it == self->properties.end() ? "<none>" : std::get<std::string>(it->second);
}

TEST(Lobby, CreateShowsTheNumberAndTheMastersListThenJoinersArriveInIt) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  // No frame is run first, so a phone has to be connected by the time add returns.
  EXPECT_EQ(ann.text("ConnectionText"), "Online");

  const std::string number = net.createRoom(ann);
  ASSERT_EQ(number.size(), 5u);
  EXPECT_EQ(ann.client().room()->name, number);
  EXPECT_EQ(ann.client().room()->maxPlayers, 5);
  EXPECT_TRUE(ann.client().room()->isOpen);
  EXPECT_TRUE(ann.client().room()->isVisible);
  EXPECT_EQ(ann.text("JoiningPanel/Card/Players/PlayerEntry/Text"), "1.  Ann");
  EXPECT_TRUE(ann.has(lobby::MenuController::MasterWaitingLine));
  EXPECT_EQ(seatName(ann), "P1");
  EXPECT_FALSE(ann.obj("EnterButton")->button()->interactable) << "alone, the room cannot start";

  net.joinRoom(bob, number);
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
  EXPECT_EQ(bob.text("OneMorePanel/Card/HostName"), "Ann");
  EXPECT_EQ(bob.text("OneMorePanel/Card/RoomNumber"), number);
  EXPECT_EQ(seatName(bob), "P2");
  // Bob's panel opens on his own join; the two frames let the news reach Ann's list and button as
  // well.
  net.frames(2);
  EXPECT_EQ(ann.lobby()._listing.size(), 2u);
  EXPECT_EQ(ann.lobby()._listing[1]->findChild("Text")->text()->text, "2.  Bob");
  EXPECT_TRUE(ann.obj("EnterButton")->button()->interactable);
  // Picture and label are coloured apart from the button's interactable flag, so both are checked
  // for the full white of a usable button.
  EXPECT_EQ(ann.obj("EnterButton")->child(0)->image()->color, engine::Color::rgb(255, 255, 255));
  EXPECT_EQ(ann.obj("EnterButton")->child(1)->text()->color, engine::Color::rgb(255, 255, 255));
}

struct Refusal {
  const char* what;
  const char* panel;    // where the message shows
  const char* message;
};

// Bob meets the refusals one after another, and each message is dismissed before the next try so
// that an old text cannot pass for a new one. Cem stays outside until the room has started and is
// then used for the closed and offline cases.
TEST(Lobby, EachRefusalShowsItsText) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  // The panel's name is part of the result, so the right text on the wrong panel fails too. The
  // last return builds a std::string because all returns of a lambda must have the same type.
  auto refusalOf = [&](LobbyPhone& p) {
    if (p.shown("LobbyMessage")) return "LobbyMessage: " + p.text("LobbyMessage/Message");
    if (p.shown("NotEnoughMoney")) return "NotEnoughMoney: " + p.text("NotEnoughMoney/Message");
    return std::string("nothing");
  };
  // The second button is tried only when the first could not be pressed, and a frame runs only if
  // one of them was.
  auto dismiss = [&](LobbyPhone& p) {
    if (p.press("LobbyMessage/Message/OkButton") || p.press("NotEnoughMoney/OkButton")) net.frames(1);
  };

  // An empty number.
  net.joinRoom(bob, "");
  EXPECT_EQ(refusalOf(bob), "LobbyMessage: You need a room id to enter");
  dismiss(bob);
  // No such room (a number nobody made).
  const std::string other = number == "12345" ? "54321" : "12345";
  net.joinRoom(bob, other);
  net.frames(3);
  EXPECT_EQ(refusalOf(bob), "LobbyMessage: No room with this name exists");
  dismiss(bob);
  // What is typed goes to the service as it is: with a blank in front it names another room
  // (one made here straight through the service, as no number of ours has a blank).
  LobbyPhone& dan = net.add("Dan");
  // Going through the client skips the menu's own number draw, which could not give this name.
  dan.client().createRoom(" 1234", platform::RoomOptions{});
  net.frames(3);
  ASSERT_TRUE(dan.client().inRoom());
  // Without the blank the name matches no room; the same text with the blank gets in just below.
  // Trimming the input anywhere on the way would break one of the two.
  net.joinRoom(bob, "1234");
  net.frames(3);
  EXPECT_EQ(refusalOf(bob), "LobbyMessage: No room with this name exists");
  dismiss(bob);
  net.joinRoom(bob, " 1234");
  ASSERT_TRUE(net.until([&] { return bob.client().inRoom(); }));
  EXPECT_EQ(bob.client().room()->name, " 1234");
  // Bob has to leave Dan's room before he can take part in Ann's.
  ASSERT_TRUE(bob.press("OneMorePanel/Card/BackButton"));
  net.frames(2);

  // Closed: the master started the room.
  net.joinRoom(bob, number);
  // Ann's Enter button works only with a second player in the room, so Bob must be in before she
  // presses it.
  ASSERT_TRUE(net.until([&] { return bob.client().inRoom(); }));
  net.frames(2);
  ASSERT_TRUE(ann.press("EnterButton"));
  ASSERT_TRUE(net.until([&] { return ann.scene() == "OnlineBaby" && bob.scene() == "OnlineBaby"; }));
  net.joinRoom(cem, number);
  net.frames(3);
  EXPECT_EQ(refusalOf(cem), "LobbyMessage: The room is closed");
  dismiss(cem);

  // Offline: both ways in say so, on the menu's own message panel.
  net.lose(cem);
  ASSERT_TRUE(net.until([&] { return !cem.client().isConnected(); }));
  EXPECT_EQ(cem.text("ConnectionText"), "Offline");
  ASSERT_TRUE(cem.press("ReconnectPanel/Card/OfflineButton"));
  net.frames(1);
  // The controller is called directly, and the text is read without a frame in between: the
  // offline refusal has to come from the menu at once, not from an answer of the service.
  cem.lobby().CreateRoom();
  EXPECT_EQ(refusalOf(cem), "NotEnoughMoney: You Are Not Connected To Internet");
  dismiss(cem);
  cem.lobby().JoinRoom();
  EXPECT_EQ(refusalOf(cem), "NotEnoughMoney: You Are Not Connected To Internet");
}

// The clash is made certain by predicting Ann's number, and a menu that quietly drew again would
// end up in a room and fail the last two checks.
TEST(Lobby, ACreateRefusedByTheServiceShowsItsMessageAndTriesNoOtherNumber) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  // Ann's next draw, taken first by Bob straight through the service.
  engine::Random peek = ann.app.random();
  const std::string taken = std::to_string(peek.range(11111, 99999));
  bob.client().createRoom(taken, platform::RoomOptions{});
  net.frames(3);
  ASSERT_TRUE(bob.client().inRoom());

  net.openFriends(ann);
  ASSERT_TRUE(ann.press("CreateRoomButton"));
  net.frames(3);
  EXPECT_TRUE(ann.shown("LobbyMessage"));
  EXPECT_EQ(ann.text("LobbyMessage/Message"), "A room with this name already exists");
  EXPECT_FALSE(ann.client().inRoom());
  EXPECT_FALSE(ann.shown("JoiningPanel"));
}

TEST(Lobby, AFullRoomRefusesTheSixth) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  const std::string number = net.createRoom(ann);
  // Ann and these four make five, the room's maxPlayers. Each join is waited for, so the room is
  // certainly full when Fay asks.
  for (const char* name : {"Bob", "Cem", "Dan", "Eve"}) {
    LobbyPhone& p = net.add(name);
    net.joinRoom(p, number);
    ASSERT_TRUE(net.until([&] { return p.client().inRoom(); })) << name;
  }
  LobbyPhone& fay = net.add("Fay");
  net.joinRoom(fay, number);
  net.frames(3);
  EXPECT_TRUE(fay.shown("LobbyMessage"));
  EXPECT_EQ(fay.text("LobbyMessage/Message"), "The room is full");
}

// Naming seats by a count of players would go wrong here: after Bob leaves, Ann and Cem hold seats
// 1 and 3, and a newcomer named by the count of three would be a second P3.
TEST(Lobby, SeatNamesAreTheServiceSeatsSoNoTwoPhonesShareOneAfterALeave) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  LobbyPhone& dan = net.add("Dan");
  const std::string number = net.createRoom(ann);
  for (LobbyPhone* p : {&bob, &cem}) {
    net.joinRoom(*p, number);
    ASSERT_TRUE(net.until([&] { return p->client().inRoom(); }));
  }
  net.frames(2);
  ASSERT_TRUE(bob.press("OneMorePanel/Card/BackButton"));  // Bob leaves the waiting room
  // Both sides are awaited: Bob being out, and Ann's count dropping from 3 to 2, which shows that
  // the leave has reached the others before Dan asks for a seat.
  ASSERT_TRUE(net.until([&] { return !bob.client().inRoom() && ann.client().playerCount() == 2; }));
  EXPECT_FALSE(bob.shown("OneMorePanel"));
  // The order decides the seats: Dan, first to ask, gets the free seat 2, and Bob comes back on
  // seat 4.
  net.joinRoom(dan, number);
  net.joinRoom(bob, number);
  ASSERT_TRUE(net.until([&] { return dan.client().inRoom() && bob.client().inRoom() && ann.client().playerCount() == 4; }));
  net.frames(3);

  std::set<std::string> names;
  for (LobbyPhone* p : {&ann, &bob, &cem, &dan}) {
    const std::string name = seatName(*p);
    EXPECT_EQ(name, "P" + std::to_string(p->client().localSeat())) << p->nickname;
    names.insert(name);
    // Every phone sees the same seat name for that player.
    for (LobbyPhone* q : {&ann, &bob, &cem, &dan}) {
      const platform::NetPlayer* seen = q->client().player(p->client().localSeat());
      ASSERT_NE(seen, nullptr);
      EXPECT_EQ(std::get<std::string>(seen->properties.at("player")), name) << q->nickname << " about " << p->nickname;
    }
  }
  // A set drops duplicates, so two phones sharing a name would leave fewer than four entries.
  EXPECT_EQ(names, (std::set<std::string>{"P1", "P2", "P3", "P4"}));
  EXPECT_EQ(seatName(dan), "P2") << "Dan took the seat Bob left";
}

TEST(Lobby, ANewRoomOfTheSameMasterCannotStartUntilASecondPlayerComes) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  // Read before any room exists, this is the colour of the button as laid out, and the second room
  // has to bring it back.
  const engine::Color dimPicture = ann.obj("EnterButton")->child(0)->image()->color;
  const std::string first = net.createRoom(ann);
  net.joinRoom(bob, first);
  ASSERT_TRUE(net.until([&] { return ann.client().playerCount() == 2; }));
  net.frames(2);
  ASSERT_TRUE(ann.obj("EnterButton")->button()->interactable);

  ASSERT_TRUE(ann.press("JoiningPanel/Card/BackButton"));
  ASSERT_TRUE(net.until([&] { return !ann.client().inRoom(); }));
  // The button was left usable by the first room. Its state must follow the new room's player
  // count, which is 1 until Bob arrives.
  const std::string second = net.createRoom(ann);
  ASSERT_FALSE(second.empty());
  net.frames(2);
  EXPECT_FALSE(ann.obj("EnterButton")->button()->interactable) << "alone in the new room";
  EXPECT_EQ(ann.obj("EnterButton")->child(0)->image()->color, dimPicture) << "and it looks it";
  net.joinRoom(bob, second);
  ASSERT_TRUE(net.until([&] { return ann.client().playerCount() == 2; }));
  net.frames(2);
  EXPECT_TRUE(ann.obj("EnterButton")->button()->interactable);
}

TEST(Lobby, EnterStaysUsableAfterAPlayerLeavesAndStartsTheRoomSceneOnEveryPhone) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  for (LobbyPhone* p : {&bob, &cem}) {
    net.joinRoom(*p, number);
    ASSERT_TRUE(net.until([&] { return p->client().inRoom(); }));
  }
  net.frames(2);
  // Cem's leaving takes the count from 3 to 2, which is still enough to start.
  ASSERT_TRUE(cem.press("OneMorePanel/Card/BackButton"));
  ASSERT_TRUE(net.until([&] { return ann.client().playerCount() == 2; }));
  net.frames(2);
  EXPECT_TRUE(ann.obj("EnterButton")->button()->interactable);
  EXPECT_EQ(ann.lobby()._listing.size(), 2u);

  ASSERT_TRUE(ann.press("EnterButton"));
  ASSERT_TRUE(net.until([&] { return ann.scene() == "OnlineBaby" && bob.scene() == "OnlineBaby"; }));
  EXPECT_EQ(cem.scene(), "MainMenu") << "who left is not taken along";
  // The start closes and hides the room; the extra frames let that change reach Bob, on whose
  // client it is read.
  net.frames(3);
  EXPECT_FALSE(bob.client().room()->isOpen);
  EXPECT_FALSE(bob.client().room()->isVisible);
  for (LobbyPhone* p : {&ann, &bob}) {
    EXPECT_NE(p->app.findComponent<room::PlayWithFriendsGameManager>(), nullptr) << p->nickname;
    EXPECT_TRUE(p->client().isMessageQueueRunning()) << "the room table started and takes the room's calls";
  }
  // The room table on Bob's phone seats the two who were there at the start.
  const auto* table = bob.app.findComponent<room::PlayWithFriendsGameManager>();
  ASSERT_NE(table, nullptr);
  // A seat's id is 1000 times the seat number plus 1: Ann on seat 1 is 1001, Bob on seat 2 is
  // 2001, and 3001 would be Cem, who left before the start.
  EXPECT_NE(table->seat(1001), nullptr);
  EXPECT_NE(table->seat(2001), nullptr);
  EXPECT_EQ(table->seat(3001), nullptr);
}

TEST(Lobby, AJoinerLeftAloneByTheHostEndsInTheMenuWithTheNoticeUntilDismissed) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  const std::string number = net.createRoom(ann);
  net.joinRoom(bob, number);
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));

  ASSERT_TRUE(ann.press("JoiningPanel/Card/BackButton"));  // the host leaves
  // The notice is a value in Bob's profile, set to 1 when the host's leaving puts him out of the
  // room. Waiting for it covers the whole way from Ann's press to Bob's phone.
  ASSERT_TRUE(net.until([&] { return bob.profile.get(profile::HostLeft) == 1; }));
  net.frames(3);
  EXPECT_FALSE(bob.client().inRoom());
  EXPECT_FALSE(bob.shown("OneMorePanel"));
  EXPECT_TRUE(bob.shown("HostLeftPanel"));
  EXPECT_EQ(bob.text("HostLeftPanel/Message"), "The host left the room.");
  EXPECT_FALSE(ann.shown("JoiningPanel"));
  EXPECT_TRUE(ann.lobby()._listing.empty()) << "the master's back clears the list";

  // The notice outlives visits elsewhere until the player dismisses it.
  bob.app.loadScene("1AI");
  net.frames(2);
  bob.app.loadScene("MainMenu");
  net.frames(3);
  EXPECT_TRUE(bob.shown("HostLeftPanel"));
  ASSERT_TRUE(bob.press("HostLeftPanel/Message/OkButton"));
  net.frames(2);
  EXPECT_FALSE(bob.shown("HostLeftPanel"));
  EXPECT_EQ(bob.profile.get(profile::HostLeft), 0);
  // Another load proves that dismissing cleared the stored value and did not just hide the panel.
  bob.app.loadScene("MainMenu");
  net.frames(3);
  EXPECT_FALSE(bob.shown("HostLeftPanel"));
}

TEST(Lobby, WhenTheHostLeavesTwoOrMoreTheNewMasterGetsTheListAndAStartThatWorks) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  for (LobbyPhone* p : {&bob, &cem}) {
    net.joinRoom(*p, number);
    ASSERT_TRUE(net.until([&] { return p->client().inRoom(); }));
  }
  net.frames(2);
  ASSERT_TRUE(ann.press("JoiningPanel/Card/BackButton"));
  // With two players left the room goes on and the master role passes to Bob, whereas a single
  // joiner left behind is sent to the menu.
  ASSERT_TRUE(net.until([&] { return bob.client().isMasterClient(); }));
  net.frames(2);
  EXPECT_FALSE(bob.shown("OneMorePanel"));
  EXPECT_TRUE(bob.shown("JoiningPanel"));
  EXPECT_EQ(bob.text("JoiningPanel/Card/RoomNumber"), number);
  ASSERT_EQ(bob.lobby()._listing.size(), 2u);
  // The number in front is the place in the list, not the seat: Bob joined second and is now
  // listed first.
  EXPECT_EQ(bob.lobby()._listing[0]->findChild("Text")->text()->text, "1.  Bob");
  EXPECT_EQ(bob.lobby()._listing[1]->findChild("Text")->text()->text, "2.  Cem");
  EXPECT_TRUE(cem.shown("OneMorePanel")) << "the others keep waiting";
  // The host-left notice is for a player whose room ended, so Bob must not find it waiting after
  // this one.
  EXPECT_EQ(bob.profile.get(profile::HostLeft), 0);

  ASSERT_TRUE(bob.press("EnterButton"));
  ASSERT_TRUE(net.until([&] { return bob.scene() == "OnlineBaby" && cem.scene() == "OnlineBaby"; }));
}

TEST(Lobby, ALeaverTakesOnlyItsOwnEntryEvenWithTheSameNickname) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& sam1 = net.add("Sam");
  LobbyPhone& sam2 = net.add("Sam");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  for (LobbyPhone* p : {&sam1, &sam2, &cem}) {
    net.joinRoom(*p, number);
    ASSERT_TRUE(net.until([&] { return p->client().inRoom(); }));
  }
  net.frames(2);
  // The seat is noted while the second Sam is still in the room, as it belongs to his place there.
  const int secondSamSeat = sam2.client().localSeat();
  ASSERT_TRUE(sam2.press("OneMorePanel/Card/BackButton"));
  ASSERT_TRUE(net.until([&] { return ann.client().playerCount() == 3; }));
  net.frames(2);
  Lines entries;
  for (const auto& e : ann.lobby()._listing) entries.push_back(e->findChild("Text")->text()->text);
  EXPECT_EQ(entries, (Lines{"1.  Ann", "2.  Sam", "3.  Cem"}));
  // The text "2.  Sam" would look the same whichever Sam had left. Only the seat stored in each
  // entry shows that the right one was removed.
  for (const auto& e : ann.lobby()._listing)
    EXPECT_NE(e->getComponent<lobby::PlayerListing>()->player().seat, secondSamSeat);
  // Cem was fourth and is now third. The product is 65, which a float holds exactly, so comparing
  // for equality is fine.
  EXPECT_EQ(ann.lobby()._listing[2]->transform().position.y, 26 * 2.5f) << "the entries below move up";
}

// A waiting phone whose link drops gets back to its place in the room by itself; only once
// the room stopped keeping its place does the menu start again and connect anew.
TEST(Lobby, ALostConnectionWhileWaitingKeepsThePlaceOrStartsTheMenuAgain) {
  // Each case gets its own phones and service, so a link broken in one cannot disturb the other.
  for (bool staysDown : {false, true}) {
    SCOPED_TRACE(staysDown ? "down longer than the room keeps a place" : "a link that works again");
    LoopbackPhones net;
    LobbyPhone& ann = net.add("Ann");
    LobbyPhone& bob = net.add("Bob");
    const std::string number = net.createRoom(ann);
    net.joinRoom(bob, number);
    ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
    // A reload would raise this count, so comparing with it tells a menu that started again from
    // one that merely kept or changed its panels.
    const std::uint64_t loadsBefore = bob.app.scenesLoaded();

    if (!staysDown) {
      net.lose(bob);
      net.seconds(1);
      EXPECT_TRUE(bob.client().inRoom());
      EXPECT_TRUE(bob.shown("OneMorePanel")) << "still waiting";
      EXPECT_EQ(bob.app.scenesLoaded(), loadsBefore);
      EXPECT_EQ(ann.lobby()._listing.size(), 2u);
      continue;
    }
    // Silent past the service's heartbeat time-out and the waiting room's grace.
    net.link(bob)->setStalled(true);
    net.seconds(40);
    EXPECT_FALSE(bob.client().isReconnecting()) << "given up after the waiting room's grace, as the service did";
    // The link must work again before the reloaded menu can connect; it is released only after the
    // check that Bob has given up, so he cannot slip back into his old place.
    net.link(bob)->setStalled(false);
    ASSERT_TRUE(net.until([&] { return bob.app.scenesLoaded() > loadsBefore; }, 30 * 15));
    EXPECT_FALSE(bob.client().inRoom()) << "its place is gone";
    net.frames(2);
    EXPECT_EQ(bob.scene(), "MainMenu");
    EXPECT_FALSE(bob.shown("OneMorePanel")) << "the reloaded menu's panels are as laid out";
    EXPECT_FALSE(bob.shown("JoinPanel"));
    // Reloading the menu and getting a connection are separate steps, so the second is awaited
    // before the lamp and text are read.
    ASSERT_TRUE(net.until([&] { return bob.client().isConnected(); }));
    net.frames(1);
    EXPECT_EQ(bob.text("ConnectionText"), "Online");
    EXPECT_FALSE(bob.shown("ReconnectPanel"));
    EXPECT_EQ(bob.obj("ConnectionLamp")->image()->color, engine::Color::rgb(0, 255, 0));
  }
}

// With no room to return to, the menu does not wait quietly as it does for a seated player: it
// shows the loss and leaves reconnecting to the player's press.
TEST(Lobby, ALostConnectionOutsideTheRoomShowsTheConnectionLostPanelsAndTryAgainWorks) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  net.openFriends(ann);
  net.lose(ann);
  ASSERT_TRUE(net.until([&] { return !ann.client().isConnected(); }));
  // The client knows of the loss first; the menu needs a frame to show it.
  net.frames(1);
  EXPECT_TRUE(ann.shown("ReconnectPanel"));
  EXPECT_EQ(ann.text("ConnectionText"), "Offline");
  EXPECT_EQ(ann.obj("ConnectionLamp")->image()->color, engine::Color::rgb(255, 0, 0));
  EXPECT_TRUE(ann.obj("NoConnection")->activeSelf());
  ASSERT_TRUE(ann.press("ReconnectPanel/Card/RetryButton"));
  ASSERT_TRUE(net.until([&] { return ann.client().isConnected(); }));
  net.frames(1);
  EXPECT_FALSE(ann.shown("ReconnectPanel"));
  EXPECT_FALSE(ann.obj("NoConnection")->activeSelf());
}

TEST(Lobby, AJoinersWaitTextCyclesItsDotsEveryHalfSecond) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  net.joinRoom(bob, net.createRoom(ann));
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
  Lines seen;
  for (int i = 0; i < 90; ++i) {  // three seconds
    const std::string t = bob.text("OneMorePanel/Card/WaitText");
    // Only changes are kept, so a text that stands for 15 frames makes a single entry. Ninety
    // frames hold six half seconds, enough for the four entries needed.
    if (seen.empty() || seen.back() != t) seen.push_back(t);
    net.frames(1);
  }
  ASSERT_GE(seen.size(), 4u);
  const std::string base = "Wait For Other Players To Join";
  // From the first dot on: one, two, three, one again, each for half a second (15 frames).
  auto first = std::find(seen.begin(), seen.end(), base + ".");
  ASSERT_LE(first + 4, seen.end());
  EXPECT_EQ(Lines(first, first + 4), (Lines{base + ".", base + "..", base + "...", base + "."}));
}

TEST(Lobby, RoomNumbersAreFiveDigitsFrom11111To99998) {
  engine::App app(3);
  frontend::FindingTextBlink* menu = &app.create("Menu").addComponent<frontend::FindingTextBlink>();
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  std::int32_t low = 99999, high = 0;
  // The range holds 88,888 numbers, so 400,000 draws give each about 4.5 chances. That makes it
  // likely that both ends turn up, which the checks after the loop demand.
  for (int i = 0; i < 400000; ++i) {
    const std::int32_t n = menu->RandomRoom();
    ASSERT_GE(n, 11111);
    ASSERT_LE(n, 99998);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_EQ(low, 11111);
  EXPECT_EQ(high, 99998) << "the top of the range is reached, 99999 never";
}

}  // namespace

namespace {

// A sixteen-character name stays whole on one line of the room's list, inside its row.
TEST(Lobby, ASixteenCharacterNameFitsItsRowOfThePlayerList) {
  LoopbackPhones net;
  // The name has 16 characters, and the "1.  " in front makes a line of 20.
  LobbyPhone& juniper = net.add("Juniper the Brav");
  net.createRoom(juniper);
  engine::GameObject* line = juniper.obj("JoiningPanel/Card/Players/PlayerEntry/Text");
  ASSERT_NE(line, nullptr);
  net.frames(2);
  const engine::Text& t = *line->text();
  EXPECT_EQ(t.text, "1.  Juniper the Brav");
  // The width at font size one times the size in use gives the line's real width, which must not
  // exceed that of the row around it. The text may therefore fit by being drawn smaller, but not
  // by being cut.
  EXPECT_LE(scenes::FitText::widthAtOne(t.text, t.bold) * t.fontSize, line->parent()->transform().size.x);
}

}  // namespace

namespace {

// The connection outlives the menu: a name changed since the connect is the nickname of the
// next room this phone creates or joins, without a reload.
TEST(Lobby, ARenamedPlayerCreatesAndJoinsUnderTheNewName) {
  LoopbackPhones net;
  LobbyPhone& mom = net.add("Mom");
  LobbyPhone& bob = net.add("Bob");
  mom.profile.set(profile::PlayerName, "Grandma");  // renamed in the menu, connected all along
  bob.profile.set(profile::PlayerName, "Uncle Bob");
  const std::string number = net.createRoom(mom);
  EXPECT_EQ(mom.text("JoiningPanel/Card/Players/PlayerEntry/Text"), "1.  Grandma");
  net.joinRoom(bob, number);
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
  // Bob can know this name only through the service, so the new one was really sent and not just
  // drawn on Mom's own screen.
  EXPECT_EQ(bob.text("OneMorePanel/Card/HostName"), "Grandma");
  net.frames(2);
  ASSERT_EQ(mom.lobby()._listing.size(), 2u);
  EXPECT_EQ(mom.lobby()._listing[1]->findChild("Text")->text()->text, "2.  Uncle Bob");
}

// A name stored as typed may be longer than the room service takes (64 bytes): the nickname
// is cut there on a whole character, and the room still forms.
TEST(Lobby, ANameLongerThanTheServiceTakesIsCutOnAWholeCharacter) {
  std::string longName;
  for (int i = 0; i < 30; ++i) longName += "\xc3\xab";  // ë: 60 bytes
  longName += "abc\xe5\xb0\x8f";                         // 63 bytes, then a character that ends at 66
  // Sixty bytes and "abc" make 63, and the last character would fill bytes 64 to 66. A plain cut
  // at 64 would keep one byte of its three and leave broken UTF-8, so the whole character goes.
  EXPECT_EQ(lobby::roomNickname(longName, "Player"), longName.substr(0, 63));
  EXPECT_EQ(lobby::roomNickname("", "Player"), "Player");
  // A name of 20 bytes is under the limit and comes back unchanged.
  EXPECT_EQ(lobby::roomNickname("Maximilian Alexander", "Player"), "Maximilian Alexander");

  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  ann.profile.set(profile::PlayerName, longName);
  net.createRoom(ann);
  ASSERT_NE(ann.client().localPlayer(), nullptr);
  // The name the room holds must equal what the helper returned for the same input, so the cut is
  // applied on the way into a room as well.
  EXPECT_EQ(ann.client().localPlayer()->nickname, longName.substr(0, 63));
}

// The join panel opens empty each time, so the five-digit limit never swallows new typing and
// a second join goes where it is meant to; a number from an invitation link stays.
TEST(Lobby, TheJoinFieldIsEmptyEachTimeThePanelOpens) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  const std::string first = net.createRoom(ann);
  LobbyPhone& bob = net.add("Bob");
  net.joinRoom(bob, "12345");  // no such room
  ASSERT_TRUE(net.until([&] { return bob.shown("LobbyMessage"); }));
  ASSERT_TRUE(bob.press("LobbyMessage/Message/OkButton"));
  net.frames(1);
  // Dismissing the message leaves the join panel open behind it, so it has to be closed before it
  // can be opened afresh.
  ASSERT_TRUE(bob.press("JoinPanel/Card/BackButton"));
  net.frames(1);
  ASSERT_TRUE(bob.press("JoinRoomButton"));
  net.frames(1);
  // The field is read after the panel opens and before anything is typed, the only moment that
  // shows whether the old number was cleared.
  EXPECT_EQ(bob.text("RoomNumberField"), "") << "the last number is gone";
  bob.type("RoomNumberField", first);
  net.frames(1);
  EXPECT_EQ(bob.text("RoomNumberField"), first);
  ASSERT_TRUE(bob.press("JoinPanel/Card/JoinButton"));
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
  EXPECT_EQ(bob.client().room()->name, first);
}

// The guest's waiting panel shows who is in: every player of the room in seat order, this
// phone's own marked, kept up as players come and go.
TEST(Lobby, TheGuestsWaitingPanelListsWhoIsIn) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  net.joinRoom(bob, number);
  ASSERT_TRUE(net.until([&] { return bob.shown("OneMorePanel"); }));
  net.frames(2);
  // Rows that are not shown are skipped, so the result has one line for each player listed. Five
  // rows are tried because a room takes five players.
  auto rows = [](LobbyPhone& p) {
    std::vector<std::string> out;
    for (int k = 1; k <= 5; ++k)
      if (p.shown("OneMorePanel/Card/Players/Player" + std::to_string(k)))
        out.push_back(p.text("OneMorePanel/Card/Players/Player" + std::to_string(k)));
    return out;
  };
  EXPECT_EQ(rows(bob), (Lines{"1.  Ann", "2.  Bob (you)"}));
  net.joinRoom(cem, number);
  ASSERT_TRUE(net.until([&] { return cem.shown("OneMorePanel"); }));
  net.frames(2);
  EXPECT_EQ(rows(bob), (Lines{"1.  Ann", "2.  Bob (you)", "3.  Cem"}));
  EXPECT_EQ(rows(cem), (Lines{"1.  Ann", "2.  Bob", "3.  Cem (you)"}));
  ASSERT_TRUE(cem.press("OneMorePanel/Card/BackButton"));
  // The wait is on Bob's rows themselves, since his panel may follow the client's player count a
  // little later.
  ASSERT_TRUE(net.until([&] { return rows(bob).size() == 2; }));
  EXPECT_EQ(rows(bob), (Lines{"1.  Ann", "2.  Bob (you)"}));
}

// A connected menu left alone has nothing to do but the link's heartbeat: a page showing it may
// sleep until then.
TEST(Lobby, AStillConnectedMenuIsDueOnlyForItsHeartbeat) {
  // The app tells how long it can rest before its next frame is due. That time must never run past
  // the heartbeat, or the link would fall silent, and must come close to a full interval, or
  // something else is keeping the menu awake.
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  // Three seconds let the work of starting and connecting settle before anything is measured.
  net.seconds(3);
  ASSERT_EQ(ann.text("ConnectionText"), "Online");
  // The setting is in milliseconds and the app answers in seconds.
  const double lobbyBeat = platform::RoomClientConfig{}.lobbyPingIntervalMs / 1000.0;
  double longest = 0;
  for (int i = 0; i < 30 * 12; ++i) {
    net.frames(1);
    longest = std::max(longest, ann.app.secondsUntilDue());
    // One step is allowed on top, as a beat can only be sent on a frame.
    ASSERT_LE(ann.app.secondsUntilDue(), lobbyBeat + lobbytest::kStep) << "frame " << i;
  }
  // The longest rest must come within a tenth of a second of the full interval; a blinking text or
  // a running animation would keep it far shorter.
  EXPECT_GT(longest, lobbyBeat - 0.1) << "nothing else on the menu asks for frames";
}

}  // namespace
