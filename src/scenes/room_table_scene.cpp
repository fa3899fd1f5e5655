#include "scenes/room_table_scene.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "kit/button_binding.h"
#include "kit/controls.h"
#include "platform/prefs/prefs_store.h"
#include "room/game_play.h"
#include "room/multi_player_button_script.h"
#include "room/multiplayer_turn_manager.h"
#include "room/network_view.h"
#include "room/play_with_friends_game_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"
#include "room/select_table_multiplayer.h"
#include "room/table_middle.h"
#include "room/table_return.h"
#include "scenes/banner_presentation.h"
#include "scenes/board_layout.h"
#include "scenes/bubble_placement.h"
#include "scenes/scale_controls.h"
#include "scenes/table_board.h"
#include "scenes/table_kit.h"
#include "scenes/timed_close.h"
#include "services/sound_manager.h"

namespace scenes {

namespace {

using engine::GameObject;
using kit::on;
using kit::showing;
using engine::ObjectRef;
using engine::Transform;
using engine::TweenKind;
using engine::Vec2;
using kit::iconButton;
using kit::inked;
constexpr const kit::Theme& kTheme = kit::tableTheme;
using kit::centered;
using kit::state;

// A speech bubble of a seat: bubble → panel → text. BubblePlacement moves it beside its seat.
constexpr Vec2 kBubbleSize{104, 40};
GameObject& bubble(engine::App& app, GameObject& seat, std::string name, Vec2 at) {
  GameObject& bubbleBox = kit::box(app, &seat, std::move(name), centered(at, kBubbleSize));
  GameObject& panel = kit::image(app, &bubbleBox, "Panel", "panel", Transform::stretch());
  board::fittedLabel(app, panel, "Text", "", 13, centered({0, 0}, kBubbleSize - Vec2{8, 4}), true);
  bubbleBox.setActive(false);
  return bubbleBox;
}

// Every avatar face, filling `parent`, with only face `shown` shown (none for -1).
void avatarFaces(engine::App& app, GameObject& parent, int shown) {
  for (int k = 0; k < table_kit::kAvatarCount; ++k) {
    const std::string name = "avatar_" + std::to_string(k);
    kit::image(app, &parent, name, name, Transform::stretch()).setActive(k == shown);
  }
}

// What a seat's components are given, as its objects are made.
struct SeatParts {
  GameObject* avatars = nullptr;
  GameObject* frame = nullptr;
  GameObject* rocky = nullptr;
  GameObject* namePanel = nullptr;
  std::array<ObjectRef, 2> counts;
  GameObject* shownCard = nullptr;
  GameObject* out = nullptr;
  GameObject* away = nullptr;
  GameObject* tap = nullptr;
};

// Body (avatars, token) → own bubble → others' bubble.
void buildSeatBody(engine::App& app, GameObject& seat, std::int32_t seatId, SeatParts& p) {
  GameObject& body = kit::box(app, &seat, "Body", Transform::stretch());
  p.avatars = &kit::box(app, &body, "Avatars", centered({0, -18}, {56, 56}));
  // Until the player's own choice arrives, and for a player who never chose one, each seat
  // shows a face of its own, so seats are told apart as the computer seats are.
  avatarFaces(app, *p.avatars, std::max(0, room::seatIndexOfId(seatId)) % table_kit::kAvatarCount);
  GameObject& token = kit::image(app, &body, "Token", "card_back", centered({0, 0}, {26, 36}));
  token.setActive(true);

  bubble(app, seat, "MyBubble", {0, -18});
  bubble(app, seat, "Bubble", {0, -18});
}

// The frames, the name panel, the count labels, the card put last, the out and away marks
// and the tap control.
void buildSeatMarks(engine::App& app, GameObject& seat, std::int32_t seatId, SeatParts& p) {
  p.frame = &kit::image(app, &seat, "Frame", "frame_default", centered({0, -18}, {66, 66}));
  p.rocky = &kit::image(app, &seat, "RockyFrame", "frame_Rocky", centered({0, -18}, {66, 66}));
  p.rocky->setActive(false);

  p.namePanel = &kit::image(app, &seat, "NamePanel", "panel", centered({0, 28}, {96, 22}));
  // A long name shrinks, then ends in "…", on its panel.
  board::fittedLabel(app, *p.namePanel, "Name", "", 13, centered({0, 0}, {90, 22}), true);

  for (std::size_t k = 0; k < 2; ++k) {
    GameObject& counter = board::countPlate(app, seat, k == 0 ? "CountRight" : "CountLeft",
                                            centered({k == 0 ? 40.0f : -40.0f, -40}, {34, 24}), "", 13);
    counter.setActive(false);
    p.counts[k] = &counter;
  }

  // The card the seat put last, beside it: on the right of the others' seats, on the left of
  // this phone's own, whose right holds the hand.
  platform::RoomClient* client = room::clientOf(app);
  const bool own = client && client->isMine(seatId);
  p.shownCard = &kit::image(app, &seat, "ShownCard", "card_back", centered({own ? -64.0f : 64.0f, 12}, {34, 48}));
  p.shownCard->setActive(false);

  p.out = &board::outCover(app, seat, "OutMarker", 18);

  // The seat's phone lost its connection and may come back: the seat stays, marked.
  p.away = &kit::image(app, &seat, "AwayMark", "panel", centered({0, -48}, {104, 22}));
  inked(kTheme, kit::label(app, p.away, "Label", "Reconnecting…", 12, Transform::stretch(), true));
  p.away->setActive(false);

  // A tap on the seat opens the player's card: a clear control over the avatar.
  p.tap = &kit::box(app, &seat, "SeatTap", centered({0, -18}, {60, 60}));
  p.tap->addButton();
}

// The seat template "Player": Body (avatars, token) → own bubble → others' bubble → frame,
// name panel, count labels, shown card, out marker, tap control.
GameObject* buildSeat(engine::App& app, GameObject* seats, const BoardLayout& l, std::int32_t seatId) {
  GameObject& seat = kit::box(app, seats, room::kSeatTemplate, centered({0, 0}, l.seatSize));
  seat.setTag("Player");
  SeatParts p;
  buildSeatBody(app, seat, seatId, p);
  buildSeatMarks(app, seat, seatId, p);

  engine::Animator& a = seat.addAnimator();
  a.addState(state("Idle", 0));
  for (const char* t : {"1", "2", "3", "4", "5"}) {
    a.addState(state(t, 0.35f, "Idle", TweenKind::Scale, {1.12f, 1.12f}, {1, 1}));
    kit::onTrigger(a, t, t);
  }

  auto& play = seat.addComponent<room::GamePlay>();
  play.netId = seatId;
  play.AvatarList = p.avatars;
  play.NamePanelForOthers = p.namePanel;
  play.Texts = p.counts;
  play.CardFromPlayer = p.shownCard;
  play.Frames = {"frame_default", "frame_Golden", "frame_Wodden"};
  play.obj = p.rocky;
  play.obj2 = p.frame;
  play.obj3 = p.out;
  play.awayMark = p.away;
  p.tap->button()->addListener(on<room::GamePlay>(seat, [](room::GamePlay& s) { s.Button(); }));
  room::carry<room::GamePlay>(seat, seatId);
  return &seat;
}

// What the bubbles keep clear of, in the table's own pixels: the middle card, this phone's hand
// and the controls over the table, whose places on the screen are mapped onto the table.
std::vector<BubblePlacement::Rect> bubbleKeepClear(const engine::Screen& screen, const BoardLayout& l, bool wide) {
  std::vector<BubblePlacement::Rect> out = {{l.middle, {64, 90}}, {l.hand + Vec2{16, 0}, {94, 84}}};  // the hand and its count
  const float k = ScaleControls::factorFor(screen);
  const float fit = std::min(screen.width / l.design.x, screen.height / l.design.y);
  const Vec2 centre{screen.width / 2, screen.height / 2};
  auto onTable = [&](float left, float top, float right, float bottom) {
    const Vec2 a = (Vec2{left, top} - centre) * (1 / fit), b = (Vec2{right, bottom} - centre) * (1 / fit);
    out.push_back({(a + b) * 0.5f, b - a});
  };
  const float W = screen.width, H = screen.height;
  onTable(0, 0, 112 * k, 70 * k);             // pause and sound, with their captions
  onTable(W - 60 * k, 0, W, 70 * k);          // chat
  onTable(W - 186 * k, H - 76 * k, W, H);     // the put button and the timer
  if (wide) onTable(W - 128 * k, H - 132 * k, W, H - 68 * k);  // the turn banner, beside them
  else onTable(W / 2 - 73 * k, 0, W / 2 + 73 * k, 66 * k);    // the turn banner, at the top
  return out;
}

// What buildHud passes to buildRoomTable for wiring. The pointers are plain ones, meant for use
// during the build; listeners that live longer go through on() or showing() instead of keeping
// this struct.
struct Hud {
  GameObject* root;
  GameObject* putButton;
  GameObject* timer;
  GameObject* turnLabel;
  GameObject* soundButton;
  GameObject* pauseButton;
  GameObject* chatButton;
  GameObject* messageList;
  // Button k shows kQuickMessages[k]; the binding loop in buildRoomTable depends on that order.
  std::vector<GameObject*> messageButtons;
  GameObject* missedTurns;
  GameObject* missedTurnsOk;
};

// The quick messages drop down from the top right; "In" opens, "Out" closes.
GameObject& buildMessageList(engine::App& app, GameObject& hud, std::vector<GameObject*>& buttons) {
  GameObject& list = kit::image(app, &hud, "MessageList", "panel", kit::at({1, 0}, {-8, 70}, {150, 6 * 48 + 12}, {1, 0}));
  engine::Animator& a = list.addAnimator();
  const Vec2 away{400, 0};
  a.addState(state("Hidden", 0, {}, TweenKind::Move, away, away));
  a.addState(state("In", 0.25f, {}, TweenKind::Move, away, {0, 0}));
  a.addState(state("Out", 0.25f, "Hidden", TweenKind::Move, {0, 0}, away));
  kit::onTrigger(a, "In", "In");
  kit::onTrigger(a, "Out", "Out");
  for (int k = 0; k < 6; ++k) {
    GameObject& message = kit::button(app, kTheme, &list, "Message" + std::to_string(k + 1), kQuickMessages[k],
                                      kit::at({0.5f, 0}, {0, 6.0f + 48.0f * static_cast<float>(k)}, {138, 44}, {0.5f, 0}),
                                      nullptr, {.captionSize = 15});
    buttons.push_back(&message);
  }
  return list;
}

// The board's controls, with the room's own: the sound switch, the chat and its quick
// messages, the turn timer, and the missed-turns panel.
Hud buildHud(engine::App& app, GameObject& canvas, const BoardLayout& l) {
  Hud h{};
  GameObject& hud = board::hud(app, canvas);
  h.root = &hud;
  h.pauseButton = &board::pauseButton(app, hud);
  h.soundButton = &iconButton(app, kTheme, &hud, "SoundButton", "Sound", "icon_sound_on", kit::at({0, 0}, {60, 8}, {44, 44}, {0, 0}));
  h.chatButton = &iconButton(app, kTheme, &hud, "Chat_Button", "Chat", "icon_menu", kit::at({1, 0}, {-8, 8}, {44, 44}, {1, 0}));
  h.turnLabel = &board::turnBanner(app, hud, l);
  h.putButton = &board::putButton(app, hud);
  h.timer = &kit::image(app, &hud, "TurnTimer", "timer_ring", kit::at({1, 1}, {-126, -12}, {52, 52}, {1, 1}));
  h.timer->image()->fillMethod = engine::FillMethod::Radial;
  h.timer->setActive(false);
  h.messageList = &buildMessageList(app, hud, h.messageButtons);

  std::tie(h.missedTurns, h.missedTurnsOk) =
      board::stillThere(app, canvas, "MissedTurnsPanel", "Are you still there?\nYou missed two turns in a row.",
                        {"MissedTurns_OK", "I'm here"}, 140);
  return h;
}

// The two controls side by side at the foot of the room table's panels.
constexpr board::Row kRow{70, 144, {130, 48}};

// A full-screen panel of the room table with a title, a text and its buttons.
board::Panel panel(engine::App& app, GameObject& canvas, const char* name, const char* title, const char* text) {
  const board::Panel p = board::panel(
      app, canvas, {name, 0.6f, "Box", {300, 230}, {title, 22, {0, -82}, {280, 30}}, {text, 16, {0, -25}, {280, 70}}});
  p.shade->setActive(false);
  return p;
}

// Builds the room table: the board with the seats' place (the seats arrive with their
// network objects), this phone's hand, the controls and panels, then the components in their
// per-frame order, their fields and the controls' bindings.
struct RoomTableBuilder {
  RoomTableBuilder(engine::App& a, int players) : app(a), l(roomBoardLayout(a.screen(), players)) {}
  engine::App& app;
  const BoardLayout l;

  GameObject *canvas = nullptr, *table = nullptr, *middle = nullptr, *middleCard = nullptr, *dealerText = nullptr;
  GameObject *markers = nullptr, *banner = nullptr, *winning = nullptr, *whoWon = nullptr, *bannerClose = nullptr;
  Hud hud{};
  GameObject *outPanel = nullptr, *outWatch = nullptr, *outMenu = nullptr;
  GameObject *pauseMenu = nullptr, *resume = nullptr, *pauseMenuButton = nullptr;
  GameObject *netIssue = nullptr, *reconnecting = nullptr, *netMenu = nullptr;
  GameObject *endPanel = nullptr, *endAgain = nullptr, *endMenu = nullptr;
  GameObject *info = nullptr, *infoName = nullptr, *infoWins = nullptr, *infoCoins = nullptr, *infoTrophies = nullptr;
  GameObject *infoId = nullptr, *infoAvatars = nullptr, *infoClose = nullptr;
  GameObject* slider = nullptr;
  std::vector<ObjectRef> cards;

  room::PlayWithFriendsGameManager* gm = nullptr;
  room::MultiplayerTurnManager* turns = nullptr;
  room::TableMiddle* pile = nullptr;
  room::MultiPlayerButtonScript* messages = nullptr;

  void build() {
    services::buildSoundObjects(app);
    tableObjects();
    handAndDealtCards();
    captureBanner();
    hud = buildHud(app, *canvas, l);
    leavingPanels();
    endObjects();
    infoCard();
    loadingScreen();
    cards = table_kit::buildDeck(app, canvas);
    components();
    fields();
    bindings();
  }
  void tableObjects();
  void handAndDealtCards();
  void captureBanner();
  void leavingPanels();
  void endObjects();
  void infoCard();
  void loadingScreen();
  void components();
  void fields();
  void bindings();
};

void RoomTableBuilder::tableObjects() {
  canvas = &kit::box(app, nullptr, "Canvas", Transform::stretch());
  table = &board::table(app, canvas, l);
  middle = &board::middle(app, *table, l);
  middleCard = &kit::image(app, middle, "MiddleCard", "card_back", centered({0, 0}, {64, 90}));
  middleCard->image()->color = engine::Color{1, 1, 1, 0};

  board::dealer(app, *table, "Dealer", l);
  dealerText = &kit::box(app, table, "DealerText", centered(l.dealer + Vec2{0, -56}, {130, 36}));
  GameObject& bubble = kit::box(app, dealerText, "Bubble", Transform::stretch());
  kit::image(app, &bubble, "Panel", "panel", Transform::stretch());
  inked(kTheme, kit::label(app, &bubble, "Text", "Shuffling", 15, Transform::stretch(), true));
  dealerText->setActive(false);

  GameObject& seats = kit::box(app, table, "Seats", centered({0, 0}, {0, 0}));
  BubblePlacement& bubbles = table->addComponent<BubblePlacement>();
  bubbles.seats = &seats;
  bubbles.design = l.design;
  bubbles.seatSize = l.seatSize;
  bubbles.bubbleSize = kBubbleSize;
  bubbles.keepClear = bubbleKeepClear(app.screen(), l, app.screen().width > app.screen().height);
}

// This phone's own hand beside its seat (the next card, the card that flies, the count), and
// the cards the dealer hands out.
void RoomTableBuilder::handAndDealtCards() {
  GameObject& hand = kit::box(app, table, "Hand", centered(l.hand, {60, 84}));
  GameObject& ownCard = kit::image(app, &hand, "CurrentPlayerCard", "card_back", Transform::stretch());
  ownCard.setTag("CurrentPlayerCard");
  ownCard.image()->enabled = false;
  table_kit::addPop(ownCard, "Done", 0.85f, 0.25f);
  GameObject& fifth = kit::image(app, &hand, "Fifth", "card_back", Transform::stretch());
  fifth.setTag("Fifth");
  table_kit::addFlight(fifth, "Kick", 0.5f, 0.1f, l.middle - l.hand);
  kit::onTrigger(*fifth.animator(), "Kick", "Kick");
  GameObject& countBox = board::countPlate(app, hand, "CardsLeft", centered({44, 28}, {38, 26}), "0", 14);
  table_kit::addPop(countBox, "Count", 1.3f, 0.3f);
  countBox.child(0)->setTag("Count");

  markers = &kit::box(app, table, "CardsForDividing", centered({0, 0}, {0, 0}));
  for (int i = 0; i < 5; ++i) {
    GameObject& marker = kit::image(app, markers, "Dealt" + std::to_string(i), "card_back", centered(l.dealer, {30, 42}));
    marker.setActive(false);
  }
}

// The capture banner: play goes on underneath, so it covers only a strip of the table.
void RoomTableBuilder::captureBanner() {
  banner = &kit::box(app, canvas, "CaptureBanner", kit::at({0.5f, 0.5f}, {0, -80}, {300, 70}));
  winning = &kit::image(app, banner, "WinningPanel", "banner", Transform::stretch());
  whoWon = &board::bannerText(app, *winning, {-10, 0}, {240, 50}, 20);
  bannerClose = &board::bannerClose(app, *winning, kit::at({1, 0.5f}, {-4, -8}, {44, 44}, {1, 0.5f}));
  banner->setActive(false);
}

// Out of cards, the pause menu, and a connection that is lost or coming back.
void RoomTableBuilder::leavingPanels() {
  const board::Panel out = panel(app, *canvas, "PanelForDisconnect", "YOU ARE OUT", "No cards left.\nWatch the others finish?");
  outPanel = out.shade;
  std::tie(outWatch, outMenu) = board::panelRow(app, *out.box, kRow, {"Out_Watch", "Watch"}, {"Out_MainMenu", "Main Menu"});

  const board::Panel paused = panel(app, *canvas, "PauseMenu", "PAUSED", "The match goes on\nwhile this menu is open.");
  pauseMenu = paused.shade;
  std::tie(resume, pauseMenuButton) =
      board::panelRow(app, *paused.box, kRow, {"Resume_Button", "Resume"}, {"Pause_MainMenu", "Main Menu"});

  const board::Panel lost = panel(app, *canvas, "NetworkIssuePanel", "CONNECTION LOST", "The room could not be reached.");
  netIssue = lost.shade;
  // While the link is down and the phone gets back to its seat: a note, not a panel; play
  // resumes by itself.
  reconnecting = &kit::image(app, canvas, "ReconnectingNote", "panel", kit::at({0.5f, 0}, {0, 64}, {200, 34}));
  inked(kTheme, kit::label(app, reconnecting, "Label", "Reconnecting…", 16, Transform::stretch(), true));
  reconnecting->setActive(false);
  netMenu = &board::panelButton(app, *lost.box, "Network_MainMenu", "Main Menu", {0, 70}, {160, 48});
}

// The end panel: Box → Title, Lines (headline, second line), Play again, Main Menu.
void RoomTableBuilder::endObjects() {
  const board::Panel end =
      board::panel(app, *canvas, {"GameOverPanel", 0.6f, "Box", {300, 230}, {"MATCH OVER", 22, {0, -82}, {280, 30}}, {}});
  endPanel = end.shade;
  GameObject& lines = kit::box(app, end.box, "Lines", centered({0, -20}, {280, 80}));
  inked(kTheme, kit::label(app, &lines, "Headline", "", 20, centered({0, -16}, {280, 30}), true));
  // "Players left: …" names who left: many long names shrink, then end in "…", on the line.
  board::fittedLabel(app, lines, "SecondLine", "Thanks for playing together!", 15, centered({0, 18}, {280, 24}), false);
  std::tie(endAgain, endMenu) =
      board::panelRow(app, *end.box, kRow, {"End_PlayAgain", "Play again"}, {"End_MainMenu", "Main Menu"});
  endPanel->setActive(false);
}

// The player's card that a tap on a seat opens.
void RoomTableBuilder::infoCard() {
  const board::Panel card = panel(app, *canvas, "InfoCard", "PLAYER", "");
  info = card.shade;
  GameObject* box = card.box;
  infoName = &inked(kTheme, kit::label(app, box, "Name", "", 18, centered({30, -45}, {180, 24}), true));
  infoWins = &inked(kTheme, kit::label(app, box, "Wins", "", 14, centered({30, -18}, {180, 20})));
  infoCoins = &inked(kTheme, kit::label(app, box, "Coins", "", 14, centered({30, 2}, {180, 20})));
  infoTrophies = &inked(kTheme, kit::label(app, box, "Trophies", "", 14, centered({30, 22}, {180, 20})));
  infoId = &inked(kTheme, kit::label(app, box, "Seat", "", 12, centered({30, 42}, {180, 18})));
  infoAvatars = &kit::box(app, box, "Avatars", centered({-95, -10}, {70, 70}));
  avatarFaces(app, *infoAvatars, -1);
  infoClose = &board::panelButton(app, *box, "Info_Close", "Close", {0, 82}, {130, 44});
}

// The loading screen, shown from the start: the bar's second child's first child is its fill.
void RoomTableBuilder::loadingScreen() {
  GameObject& loading =
      board::loading(app, *canvas, "LoadingScreen", "Getting the table ready...", 20, centered({0, -40}, {300, 30}));
  slider = &kit::box(app, &loading, "Slider", centered({0, 10}, {240, 18}));
  kit::image(app, slider, "Background", "panel", Transform::stretch());
  GameObject& fillArea = kit::box(app, slider, "FillArea", Transform::stretch());
  GameObject& fill = kit::image(app, &fillArea, "Fill", "button", Transform::stretch());
  fill.image()->fillMethod = engine::FillMethod::Horizontal;
  fill.image()->fillAmount = 0;
  fill.image()->color = engine::Color::rgb(255, 196, 64);
}

// The per-frame order is the order they are added: the room manager, then the turn display
// (which must see the deal signal before this phone's seat lowers it, and the seats come
// later still, as they are made when their objects arrive), then the pile.
void RoomTableBuilder::components() {
  gm = &canvas->addComponent<room::PlayWithFriendsGameManager>();
  turns = &hud.root->addComponent<room::MultiplayerTurnManager>();
  // After the turn display, which writes the label.
  board::fitTurnLabel(*hud.turnLabel, l);
  pile = &middleCard->addComponent<room::TableMiddle>();
  GameObject& look = board::cloths(*table);
  look.addComponent<room::SelectTableMultiplayer>();
  messages = &hud.messageList->addComponent<room::MultiPlayerButtonScript>();
  auto& tableReturn = canvas->addComponent<room::TableReturn>();
  tableReturn.Gm = gm;
  // The network objects: each answers its components' calls, every one behind its sender rule.
  room::carry<room::PlayWithFriendsGameManager, room::TableReturn>(*canvas);
  room::carry<room::MultiplayerTurnManager>(*hud.root);
  room::carry<room::TableMiddle>(*middleCard);
  room::carry<room::SelectTableMultiplayer>(look);
}

void RoomTableBuilder::fields() {
  ObjectRef tableRef(table);
  const BoardLayout layout = l;
  gm->seatTemplate = [tableRef, layout](engine::App& a, std::int32_t seatId) -> GameObject* {
    GameObject* parent = tableRef ? tableRef->findChild("Seats") : nullptr;
    return parent ? buildSeat(a, parent, layout, seatId) : nullptr;
  };
  gm->Canvas = info;
  gm->Slider = slider;
  gm->PanelForDisconnect = outPanel;
  gm->PauseMenu = pauseMenu;
  gm->NetworkIssuePanel = netIssue;
  gm->ReconnectingNote = reconnecting;
  gm->Players = l.places;
  // The sound button's pictures by what a press does: `on` (shown while the music is paused)
  // turns it on, `off` (shown while it plays) turns it off.
  gm->on = "icon_sound_off";
  gm->off = "icon_sound_on";
  gm->YourWins = infoWins;
  gm->YourCoins = infoCoins;
  gm->YourName = infoName;
  gm->YourAvatar = infoAvatars;
  gm->TheTrophies = infoTrophies;
  gm->id = infoId;
  gm->GameOverPanel = endPanel;
  gm->SoundButton = hud.soundButton;
  gm->Dealer = l.dealer;
  gm->DealerText = dealerText;
  gm->CardsForDividing = markers;
  gm->cards = cards;

  gm->turnDisplay = turns;
  turns->Gm = gm;
  turns->PlayButton = hud.putButton;
  turns->Timer = hud.timer;
  turns->Text = hud.turnLabel;
  turns->MissedTurnsPanel = hud.missedTurns;
  pile->Gm = gm;
  pile->WinningPanel = winning;
  messages->MessageListObj = hud.messageList;
  messages->Target = middle;
}

void RoomTableBuilder::bindings() {
  using Manager = room::PlayWithFriendsGameManager;
  using Turns = room::MultiplayerTurnManager;
  hud.putButton->button()->addListener(on<Manager>(*canvas, [](Manager& m) { m.PutButton(); }));
  hud.soundButton->button()->addListener(on<Manager>(*canvas, [](Manager& m) { m.Sound(); }));
  hud.pauseButton->button()->addListener(showing(*pauseMenu, true));
  hud.chatButton->button()->addListener(
      on<room::MultiPlayerButtonScript>(*hud.messageList, [](room::MultiPlayerButtonScript& s) { s.MessageList(); }));
  for (std::size_t k = 0; k < hud.messageButtons.size(); ++k) {
    const std::string text = kQuickMessages[k];
    hud.messageButtons[k]->button()->addListener(on<Turns>(*hud.root, [text](Turns& tm) { tm.FunctionForButton(text); }));
  }
  hud.missedTurnsOk->button()->addListener(on<Turns>(*hud.root, [](Turns& tm) { tm.CloseWarning(); }));
  hud.missedTurnsOk->button()->addListener(showing(*hud.missedTurns, false));
  bannerClose->button()->addListener(on<room::TableMiddle>(*middleCard, [](room::TableMiddle& p) { p.Close(); }));
  // The banner goes by itself, as on the offline table; its close control only goes sooner.
  TimedClose& timed = banner->addComponent<TimedClose>();
  timed.seconds = BannerPresentation::kShownSeconds;
  timed.text = whoWon;
  timed.close = on<room::TableMiddle>(*middleCard, [](room::TableMiddle& p) { p.Close(); });
  resume->button()->addListener(showing(*pauseMenu, false));
  outWatch->button()->addListener(showing(*outPanel, false));
  infoClose->button()->addListener(showing(*info, false));
  endAgain->button()->addListener(on<Manager>(*canvas, [](Manager& m) { m.PlayAgain(); }));
  for (GameObject* menu : {outMenu, pauseMenuButton, netMenu, endMenu})
    menu->button()->addListener(on<Manager>(*canvas, [](Manager& m) { m.GotoMainMenu(); }));
}

}  // namespace

void buildRoomTable(engine::App& app) {
  platform::RoomClient* client = room::clientOf(app);
  if (!client || !app.service<platform::PrefsStore>()) {
    app.log("The room table needs a room connection and a profile store");
    board::notice(app, "The room table could not open.");
    return;
  }
  RoomTableBuilder(app, std::max(2, client->playerCount())).build();
}

// Adds the scene without first looking for one of the same name, unlike the placeholder
// registrations.
void registerRoomScene(engine::App& app) { app.scenes().add(kRoomTableScene, -1, buildRoomTable); }

}  // namespace scenes
