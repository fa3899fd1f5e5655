#include "scenes/table_scene.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "kit/button_binding.h"
#include "kit/controls.h"
#include "platform/prefs/prefs_store.h"
#include "profile/keys.h"
#include "scenes/banner_presentation.h"
#include "scenes/board_layout.h"
#include "scenes/stack_presentation.h"
#include "scenes/stand_in.h"
#include "scenes/state_mirror.h"
#include "scenes/table_board.h"
#include "scenes/table_kit.h"
#include "scenes/turn_presentation.h"
#include "services/me_enable.h"
#include "services/sound_manager.h"
#include "table/ai_turn.h"
#include "table/buttons_script.h"
#include "table/cards_left_per_player.h"
#include "table/close_it.h"
#include "table/game_manager.h"
#include "table/give_names_to_orphans.h"
#include "table/panel_opener.h"
#include "table/plate.h"
#include "table/timer.h"
#include "table/trigger.h"
#include "table/turn_manager.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::ObjectRef;
using engine::Transform;
using engine::TweenKind;
using engine::Vec2;
using kit::centered;
using kit::on;
using kit::state;

using table_kit::addAvatars;
using table_kit::addFlight;
using table_kit::addPop;
using table_kit::flight;
using kit::iconButton;
using kit::inked;
constexpr const kit::Theme& kTheme = kit::tableTheme;
constexpr float kPlayerInfoWidth = 150;
// The two controls side by side on the time-out and end panels.
constexpr float kRowApart = 148;
constexpr Vec2 kRowButton{134, 48};

// Rests in "Idle"; `trigger` plays `move` once, `seconds` long, and comes back to rest.
void playsOnce(engine::Animator& a, const char* trigger, const char* move, float seconds) {
  a.addState(state("Idle", 0));
  a.addState(state(move, seconds, "Idle"));
  kit::onTrigger(a, trigger, move);
}

struct Seat {
  GameObject* seat = nullptr;
  GameObject* name = nullptr;
  GameObject* wins = nullptr;
  GameObject* card = nullptr;        // the computer seat's moving card
  GameObject* cardOnPlate = nullptr;
  GameObject* useme = nullptr;
  GameObject* count = nullptr;       // cards-left label
  GameObject* putButton = nullptr;   // computer seats only
  GameObject* cover = nullptr;       // computer seats only
  GameObject* glow = nullptr;        // shown while the seat holds the turn
  GameObject* badge = nullptr;       // the name plate, warmed while the seat holds the turn
  std::vector<ObjectRef> avatars;
};

// A warm halo round a seat's avatar while the seat holds the turn, so the eye finds the seat
// to watch without reading the label; it pulses gently. It lies under the avatar and frame,
// after the name plate (the plate must stay the seat's first child, where the set-up finds it).
GameObject& turnGlow(engine::App& app, GameObject& info, Vec2 avatarAt, float avatarSize) {
  const float size = avatarSize + 22;
  GameObject& glow = kit::image(app, &info, "TurnGlow", "button_round", centered(avatarAt, {size, size}));
  glow.image()->color = engine::Color::rgb(255, 206, 64);
  engine::Animator& a = glow.addAnimator();
  a.addState(state("Pulse", 0.6f, "Back", TweenKind::Fade, {1, 0}, {0.6f, 0}));
  a.addState(state("Back", 0.6f, "Pulse", TweenKind::Fade, {0.6f, 0}, {1, 0}));
  glow.setActive(false);
  return glow;
}

// Player → Info → Badge → Plaque → Name / Wins, the turn glow, the avatars and the frame.
void buildPlayerInfo(engine::App& app, GameObject& seat, const BoardLayout& l, Seat& s) {
  GameObject& info = kit::box(app, &seat, "Info", centered(l.ownPlaque, {kPlayerInfoWidth, 86}));
  GameObject& badge = kit::image(app, &info, "Badge", "panel", centered({0, 28}, {kPlayerInfoWidth, 32}));
  GameObject& plaque = kit::box(app, &badge, "Plaque", Transform::stretch());
  s.name = &board::fittedLabel(app, plaque, "Name", "", 14, centered({0, -7}, {kPlayerInfoWidth - 8, 16}), true);
  s.wins = &inked(kTheme, kit::label(app, &plaque, "Wins", "", 11, centered({0, 8}, {kPlayerInfoWidth, 14})));
  s.badge = &badge;
  s.glow = &turnGlow(app, info, {0, -16}, 50);
  s.avatars = addAvatars(app, info, {0, -16}, 50, true);
  // No avatar chosen: a face of the game's own instead of an empty ring.
  GameObject& face = kit::image(app, &info, "DefaultAvatar", "avatar_0", centered({0, -16}, {50, 50}));
  StandIn& standIn = info.addComponent<StandIn>();
  standIn.standIn = &face;
  standIn.others = s.avatars;
  kit::image(app, &info, "PlayerFrame", "frame_default", centered({0, -16}, {62, 62}));
}

// Player → Info; Player → CardSpot → plate card and flying card; Player → CardsLeft.
Seat buildPlayerSeat(engine::App& app, GameObject& board, const BoardLayout& l) {
  Seat s;
  const Vec2 at = l.places[0];
  GameObject& seat = kit::box(app, &board, "Player", centered(at, l.ownSeatSize));
  seat.setTag("Player");
  s.seat = &seat;
  buildPlayerInfo(app, seat, l, s);

  GameObject& spot = kit::box(app, &seat, "CardSpot", centered(l.ownCard, {60, 84}));
  s.cardOnPlate = &kit::image(app, &spot, "CardOnPlate", "card_back", Transform::stretch());
  addPop(*s.cardOnPlate, "Done", 0.85f, 0.25f);
  s.cardOnPlate->setActive(false);
  s.useme = &kit::image(app, &spot, "FlyingCard", "card_back", Transform::stretch());
  addFlight(*s.useme, "Middle", 0.5f, 0.5f, l.middle - (at + l.ownCard));

  GameObject& left = board::countPlate(app, seat, "CardsLeft", centered(l.ownCount, {38, 26}), "0", 14);
  addPop(left, "Count", 1.3f, 0.3f);
  s.count = left.child(0);

  playsOnce(seat.addAnimator(), "Middle", "Middle", 1.0f);
  return s;
}

// AIk → Info → Badge → Plaque → Name, the turn glow, the avatars, the frame and the seat's
// face-down stack, which sits in Info so that it is drawn under the moving card.
void buildComputerInfo(engine::App& app, GameObject& seat, const BoardLayout& l, Seat& s) {
  GameObject& info = kit::box(app, &seat, "Info", centered({0, -36}, {l.seatSize.x, 68}));
  GameObject& badge = kit::image(app, &info, "Badge", "panel", centered({0, 24}, {l.seatSize.x, 20}));
  GameObject& plaque = kit::box(app, &badge, "Plaque", Transform::stretch());
  s.name = &board::fittedLabel(app, plaque, "Name", seat.name(), 13, centered({0, 0}, {l.seatSize.x - 6, 20}), true);
  s.badge = &badge;
  s.glow = &turnGlow(app, info, {0, -10}, 42);
  s.avatars = addAvatars(app, info, {0, -10}, 42, false);
  kit::image(app, &info, "Frame", "frame_default", centered({0, -10}, {52, 52}));
  s.cardOnPlate = &kit::image(app, &info, "CardOnPlate", "card_back", centered({-8, 70}, {40, 56}));
  s.cardOnPlate->setActive(false);
}

// AIk → Info; AIk → CardSpot → Card (the moving card) and Back; the count, the put button and
// the out cover.
Seat buildComputerSeat(engine::App& app, GameObject& board, const BoardLayout& l, int k) {
  Seat s;
  const std::string seatName = "AI" + std::to_string(k);
  const Vec2 at = l.places[static_cast<std::size_t>(k)];
  GameObject& seat = kit::box(app, &board, seatName, centered(at, l.seatSize));
  s.seat = &seat;
  buildComputerInfo(app, seat, l, s);

  GameObject& spot = kit::box(app, &seat, "CardSpot", centered({-8, 34}, {40, 56}));
  s.card = &kit::image(app, &spot, "Card", "card_back", Transform::stretch());
  addFlight(*s.card, "Done", 0.9f, 0.6f, l.middle - (at + Vec2{-8, 34}));
  s.useme = &kit::image(app, &spot, "Back", "card_back", Transform::stretch());
  s.useme->setActive(false);

  s.count = board::countPlate(app, seat, "CardsLeft", centered({30, 34}, {34, 24}), "0", 13).child(0);

  // Shown by the seat to put; clicks itself half a second later. Not the player's to press.
  s.putButton = &kit::button(app, kTheme, &seat, "PutButton" + std::to_string(k), "...", centered({-8, 34}, {34, 34}),
                             nullptr, {.round = true, .captionSize = 14});
  s.putButton->button()->interactable = false;
  s.putButton->setActive(false);
  s.cover = &board::outCover(app, seat, seatName + "DeadCover", 16);

  playsOnce(seat.addAnimator(), "Done", "Done", 1.0f);
  return s;
}

// The panels that cover the table, as the offline table shows them.
// Wide enough that the two buttons sit inside the card's border with their labels.
constexpr board::PanelLook kTimeOut{"GameOverThings", 0.6f, "Box", {324, 220},
                                    {"TIME'S UP", 24, {0, -80}, {280, 32}},
                                    {"You missed three turns,\nso the match has stopped.", 16, {0, -25}, {280, 56}}};
// The end panel: its first child holds the messages at positions 1 to 4.
constexpr board::PanelLook kEndPanel{"GameOverThingsActual", 0.6f, "Messages", {324, 330},
                                     {"MATCH OVER", 24, {0, -132}, {280, 30}}, {}};
constexpr board::PanelLook kPauseMenu{"PauseMenu", 0.6f, "Box", {260, 250}, {"PAUSED", 24, {0, -95}, {240, 30}}, {}};

// Builds the offline table: the board with the player's and the computer seats, the
// controls and panels, then the components in their per-frame order, their fields and the
// controls' bindings.
struct OfflineTableBuilder {
  OfflineTableBuilder(engine::App& a, int seats) : app(a), n(seats), l(offlineBoardLayout(a.screen(), seats)) {}
  engine::App& app;
  const int n;
  const BoardLayout l;

  GameObject *view = nullptr, *canvas = nullptr, *table = nullptr, *middle = nullptr, *cardsForWinner = nullptr;
  GameObject *dealer = nullptr, *cash = nullptr;
  Seat player;
  std::array<Seat, 4> ai;
  GameObject *hud = nullptr, *pause = nullptr, *theButton = nullptr, *turnLabel = nullptr, *countdown = nullptr;
  GameObject *theButton2 = nullptr, *pot = nullptr, *putButton = nullptr, *drawer = nullptr, *audioButton = nullptr;
  GameObject *banner = nullptr, *winningPanel = nullptr, *whoWonText = nullptr, *closeButton = nullptr;
  GameObject *warning = nullptr, *warningOk = nullptr, *timeOut = nullptr, *timeOutMenu = nullptr, *timeOutRestart = nullptr;
  GameObject *endPanel = nullptr, *winsLine = nullptr, *whoWon = nullptr, *panel1 = nullptr, *panel2 = nullptr;
  std::array<GameObject*, 3> places{};
  GameObject *endMenu = nullptr, *endRestart = nullptr;
  GameObject *pauseMenu = nullptr, *resume = nullptr, *soundButton = nullptr, *pauseMenuButton = nullptr;
  GameObject* loading = nullptr;
  std::vector<ObjectRef> cards;

  table::GameManager* gm = nullptr;
  table::TurnManager* turns = nullptr;
  table::Trigger* pile = nullptr;
  table::Plate* plate = nullptr;
  std::array<table::AITurn*, 4> seats{};
  table::Buttons_Script* buttons = nullptr;
  table::Timer* timer = nullptr;
  table::CardsLeftPerPlayer* counters = nullptr;
  table::PanelOpener* opener = nullptr;
  BannerPresentation* presentation = nullptr;
  TurnPresentation* turnShown = nullptr;
  StackPresentation* stacksShown = nullptr;

  void build() {
    services::buildSoundObjects(app);
    tableObjects();
    seatObjects();
    hudControls();
    captureAndTimeOutPanels();
    endObjects();
    pauseObjects();
    loading = &board::loading(app, *canvas, "Lol", "Loading...", 22, Transform::stretch());
    loading->setActive(false);
    // The pack: the cards stay hidden; what moves on the table is their pictures.
    cards = table_kit::buildDeck(app, canvas);
    components();
    gameFields();
    presentationFields();
    controlFields();
    counterFields();
    bindings();
  }
  void tableObjects();
  void seatObjects();
  void hudControls();
  void captureAndTimeOutPanels();
  void endObjects();
  void pauseObjects();
  void components();
  void gameFields();
  void presentationFields();
  void controlFields();
  void counterFields();
  void bindings();
};

void OfflineTableBuilder::tableObjects() {
  view = &kit::box(app, nullptr, "TableView", Transform::stretch());
  canvas = &kit::box(app, nullptr, "Canvas", Transform::stretch());
  // The table lies in the view, which stands back from it on tall screens (GiveNamesToOrphans).
  table = &board::table(app, view, l);
  engine::Animator& a = table->addAnimator();
  a.addState(state("Idle", 0));
  // The table screen's toggle draws the whole table back from the screen's edges and
  // controls, and brings it forward again; a slide to the side would push a seat off the
  // screen and show an empty strip.
  a.addState(state("Left", 0.3f, {}, TweenKind::Scale, {1, 1}, {0.86f, 0.86f}));
  a.addState(state("Right", 0.3f, {}, TweenKind::Scale, {0.86f, 0.86f}, {1, 1}));
  kit::onTrigger(a, "Left", "Left");
  kit::onTrigger(a, "Right", "Right");

  middle = &board::middle(app, *table, l);
  GameObject& card5 = kit::image(app, middle, "Card5", "card_back", centered({-6, -4}, {64, 90}));
  playsOnce(card5.addAnimator(), "Done", "CardPlacing", 0.4f);
  GameObject& middleCard = kit::image(app, middle, "MiddleCard", "card_back", centered({0, 0}, {64, 90}));
  middleCard.setTag("MiddleCard");
  middleCard.image()->enabled = false;
  cardsForWinner = &kit::image(app, middle, "CardsForWinner", "card_back", centered({0, 0}, {56, 78}));
  cardsForWinner->setActive(false);

  dealer = &board::dealer(app, *table, "DealorBoi", l);
}

void OfflineTableBuilder::seatObjects() {
  player = buildPlayerSeat(app, *table, l);
  for (int k = 1; k <= 4; ++k) ai[static_cast<std::size_t>(k - 1)] = buildComputerSeat(app, *table, l, k);
  // The won cards fly from the pile to the capturing seat, by its trigger.
  engine::Animator& flights = cardsForWinner->addAnimator();
  flights.addState(state("Idle", 0));
  const char* triggers[5] = {"Player", "AI", "AI2", "AI3", "AI4"};
  for (std::size_t t = 0; t < 5; ++t) {
    flights.addState(flight(triggers[t], 0.8f, {}, l.places[t] - l.middle));
    kit::onTrigger(flights, triggers[t], triggers[t]);
  }

  cash = &kit::image(app, table, "CashCanvas", "cash", centered(l.middle, {110, 70}));
  engine::Animator& a = cash->addAnimator();
  a.addState(state("Fly", 1.0f, "Rest", TweenKind::Scale, {0.4f, 0.4f}, {1.2f, 1.2f}));
  a.addState(state("Rest", 0, {}, TweenKind::Scale, {1.2f, 1.2f}, {1.2f, 1.2f}));
  const int fade = a.addLayer();
  a.addState(state("Fly", 1.0f, "Gone", TweenKind::Fade, {1, 0}, {1, 0}), fade);
  a.addState(state("Gone", 0.5f, {}, TweenKind::Fade, {1, 0}, {0, 0}), fade);
  cash->setActive(false);
}

// The board's controls, with the table screen's own: the slide toggles, the countdown, the
// pot and the sliding drawer with the sound picture and the match's line.
void OfflineTableBuilder::hudControls() {
  hud = &board::hud(app, *canvas);
  pause = &board::pauseButton(app, *hud);
  theButton = &iconButton(app, kTheme, hud, "The_Button", "Info", "icon_menu", kit::at({0, 0}, {60, 8}, {44, 44}, {0, 0}));
  turnLabel = &board::turnBanner(app, *hud, l);
  countdown = &kit::image(app, hud, "Countdown", "timer_ring", kit::at({1, 0}, {-8, 8}, {72, 44}, {1, 0}));
  countdown->addText("00:20", 18).bold = true;
  theButton2 = &iconButton(app, kTheme, hud, "The_Button2", "Zoom", "icon_play", kit::at({1, 0}, {-8, 70}, {44, 44}, {1, 0}));

  pot = &kit::image(app, hud, "TheMoneyPanel", "pot", kit::at({0, 1}, {8, -8}, {104, 56}, {0, 1}));
  kit::label(app, pot, "PotLabel", "", 18, centered({16, 0}, {70, 30}), true);
  pot->setActive(false);
  putButton = &board::putButton(app, *hud);

  drawer = &kit::image(app, hud, "Panel", "panel", kit::at({0.5f, 0}, {0, 64}, {280, 96}, {0.5f, 0}));
  engine::Animator& a = drawer->addAnimator();
  const Vec2 away{0, -200};
  a.addState(state("Hidden", 0, {}, TweenKind::Move, away, away));
  a.addState(state("Down", 0.3f, {}, TweenKind::Move, away, {0, 0}));
  a.addState(state("Up", 0.3f, {}, TweenKind::Move, {0, 0}, away));
  kit::onTrigger(a, "Down", "Down");
  kit::onTrigger(a, "Up", "Up");
  audioButton = &kit::image(app, drawer, "AudioButton", "icon_sound_on", centered({-90, 0}, {40, 40}));
  inked(kTheme, kit::label(app, drawer, "Seats", std::to_string(n) + " seats, pot " + std::to_string(100 * n) + " coins", 14,
                   centered({30, 0}, {190, 40})));
}

void OfflineTableBuilder::captureAndTimeOutPanels() {
  banner = &board::cover(app, *canvas, "CaptureBanner", 0.35f);
  winningPanel = &kit::image(app, banner, "WinningPanel", "banner", centered({0, 0}, {300, 110}));
  winningPanel->addButton();
  whoWonText = &board::bannerText(app, *winningPanel, {0, -4}, {250, 40}, 22);
  closeButton = &board::bannerClose(app, *winningPanel, kit::at({1, 0}, {-4, 4}, {44, 44}, {1, 0}));
  closeButton->setActive(false);
  // The banner goes on by itself; a tap only goes on sooner.
  kit::label(app, winningPanel, "Hint", "Tap to skip", 11, kit::at({0.5f, 1}, {0, -4}, {200, 14}, {0.5f, 1}));
  banner->setActive(false);

  std::tie(warning, warningOk) = board::stillThere(app, *canvas, "WarningThings",
                                                   "Are you still there?\nOne more missed turn ends the match.",
                                                   {"Warning_OK", "OK"}, 120);

  const board::Panel stopped = board::panel(app, *canvas, kTimeOut);
  timeOut = stopped.shade;
  std::tie(timeOutMenu, timeOutRestart) = board::panelRow(app, *stopped.box, {60, kRowApart, kRowButton},
                                                          {"TimeOut_MainMenu", "Main Menu"}, {"TimeOut_Restart", "Restart (100)"});
  timeOut->setActive(false);
}

void OfflineTableBuilder::endObjects() {
  const board::Panel end = board::panel(app, *canvas, kEndPanel);
  endPanel = end.shade;
  GameObject& messages = *end.box;
  GameObject& winMessage =
      inked(kTheme, kit::label(app, &messages, "WinMessage", "You won!", 22, centered({0, -100}, {280, 28}), true));
  engine::Animator& a = winMessage.addAnimator();
  a.addState(state("Idle", 0));
  a.addState(state("GO", 0.5f, "Shown", TweenKind::Scale, {0.5f, 0.5f}, {1, 1}));
  a.addState(state("Shown", 0));
  kit::onTrigger(a, "GO", "GO", 0, "Idle");
  GameObject& lossMessage = inked(kTheme, kit::label(app, &messages, "LossMessage", "You ran out of cards.\nBetter luck next time!",
                                             18, centered({0, -40}, {280, 60}), true));
  lossMessage.setActive(false);
  GameObject& standings = kit::box(app, &messages, "Places", centered({0, -50}, {280, 66}));
  const char* placeNames[3] = {"FirstPosition", "SecondPosition", "ThirdPosition"};
  for (std::size_t k = 0; k < 3; ++k)
    places[k] = &inked(kTheme, kit::label(app, &standings, placeNames[k], "", 15, centered({0, -22.0f + 22.0f * static_cast<float>(k)}, {260, 20})));
  winsLine = &inked(kTheme, kit::label(app, &messages, "WinsLine", "", 14, centered({0, 0}, {280, 20})));
  whoWon = &inked(kTheme, kit::label(app, endPanel, "WhoWon", "", 16, centered({0, 28}, {280, 22}), true));
  panel1 = &kit::image(app, endPanel, "Panel1", "trophy", centered({-70, 68}, {40, 40}));
  panel2 = &kit::image(app, endPanel, "Panel2", "coin", centered({20, 68}, {150, 40}));
  panel2->addText("", 18).bold = true;
  panel2->text()->color = kTheme.ink;
  std::tie(endMenu, endRestart) = board::panelRow(app, *endPanel, {125, kRowApart, kRowButton}, {"End_MainMenu", "Main Menu"},
                                                  {"End_Restart", "Restart (100)"});
  endPanel->setActive(false);
}

void OfflineTableBuilder::pauseObjects() {
  const board::Panel paused = board::panel(app, *canvas, kPauseMenu);
  pauseMenu = paused.shade;
  GameObject& box = *paused.box;
  // A dark disc under the white sound glyph, which would not show on the cream panel.
  kit::image(app, &box, "SoundBack", "button_round", centered({0, 22}, {52, 52})).image()->color =
      engine::Color::rgb(70, 86, 104);
  resume = &board::panelButton(app, box, "Resume_Button", "Resume", {0, -40}, {180, 48});
  soundButton = &iconButton(app, kTheme, &box, "SoundButton", "Sound", "icon_sound_on", centered({0, 22}, {44, 44}));
  inked(kTheme, *soundButton->findChild("Label"));
  pauseMenuButton = &board::panelButton(app, box, "Pause_MainMenu", "Main Menu", {0, 88}, {180, 48});
  pauseMenu->setActive(false);
}

// The per-frame order is the order the components are added here, and the game depends on
// part of it: the pile's capture step (Trigger) runs before the seats' steps (Plate, AITurn),
// and those before the counters' end test (CardsLeftPerPlayer). So the won cards of a last
// card that captures are credited before the end test looks at the counters, and the seat
// stays in the match, the player's as well as a computer seat's. The set-up (GameManager)
// starts before the seats, so they read the names it draws.
void OfflineTableBuilder::components() {
  view->addComponent<table::GiveNamesToOrphans>();
  gm = &canvas->addComponent<table::GameManager>();
  turns = &middle->addComponent<table::TurnManager>();
  pile = &middle->addComponent<table::Trigger>();
  plate = &player.seat->addComponent<table::Plate>();
  for (std::size_t k = 0; k < 4; ++k) seats[k] = &ai[k].seat->addComponent<table::AITurn>();
  buttons = &hud->addComponent<table::Buttons_Script>();
  timer = &hud->addComponent<table::Timer>();
  counters = &hud->addComponent<table::CardsLeftPerPlayer>();
  opener = &endPanel->addComponent<table::PanelOpener>();
  presentation = &banner->addComponent<BannerPresentation>();
  closeButton->addComponent<table::CloseIt>();
  auto& mirror = player.seat->addComponent<StateMirror>();
  mirror.targets = {ObjectRef(player.useme)};
  mirror.states = {"Middle"};
  for (Seat& s : ai) {
    auto& m = s.seat->addComponent<StateMirror>();
    m.targets = {ObjectRef(s.card)};
    m.states = {"Done"};
    s.putButton->addComponent<services::MeEnable>();
  }
  // After the seats' mirrors, so it sees the player's card take off in the frame it does.
  turnShown = &turnLabel->parent()->addComponent<TurnPresentation>();
  // After the rotation, which writes the label every frame.
  board::fitTurnLabel(*turnLabel, l);
  stacksShown = &table->addComponent<StackPresentation>();
}

void OfflineTableBuilder::gameFields() {
  gm->TheMoneyPanel = pot;
  gm->cards = cards;
  for (std::size_t k = 0; k < 4; ++k) gm->AIs[k] = ai[k].seat;
  gm->CashCanvas = cash;
  gm->DealorBoi = dealer;

  turns->playerGroup.push_back({player.seat});
  for (Seat& s : ai) turns->playerGroup.push_back({s.seat});
  turns->txt = turnLabel;

  pile->Instance = gm;
  pile->WinningPanel = winningPanel;
  pile->CardsForWinner = cardsForWinner;

  plate->GameManager = gm;
  plate->Button = putButton;
  plate->Avatars = player.avatars;

  for (std::size_t k = 0; k < 4; ++k) {
    table::AITurn& t = *seats[k];
    Seat& s = ai[k];
    t.GameManager = gm;
    t.Button = s.putButton;
    t.CardCount = s.count;
    t.CardsForWinner = cardsForWinner;
    t.useme = s.useme;
    t.CardOnPlate = s.cardOnPlate;
    t.Avatars = s.avatars;
  }
}

void OfflineTableBuilder::presentationFields() {
  turnShown->turns = turns;
  turnShown->game = gm;
  turnShown->playerSeat = player.seat;
  turnShown->flyingCard = player.useme;
  turnShown->glows[0] = player.glow;
  turnShown->plates[0] = player.badge;
  for (std::size_t k = 0; k < 4; ++k) {
    turnShown->glows[k + 1] = ai[k].glow;
    turnShown->plates[k + 1] = ai[k].badge;
  }

  stacksShown->game = gm;
  stacksShown->buttons = buttons;
  stacksShown->plate = plate;
  stacksShown->counters = counters;
  stacksShown->playerSeat = player.seat;
  stacksShown->flyingCard = player.useme;
  stacksShown->playerStack = player.cardOnPlate;
  for (std::size_t k = 0; k < 4; ++k) stacksShown->seatStacks[k] = ai[k].cardOnPlate;

  presentation->text = whoWonText;
  presentation->closeControl = closeButton;
}

void OfflineTableBuilder::controlFields() {
  table::Buttons_Script& b = *buttons;
  b.turn = turns;
  b.PutButton = putButton;
  b.useme = player.useme;
  b.CardOnPlate = player.cardOnPlate;
  b.nos = player.count;
  b.PauseMenuPanel = pauseMenu;
  b.Panel = drawer;
  b.The_Button = theButton;
  b.Table_Canvas = table;
  b.The_Button2 = theButton2;
  b.Lol = loading;
  b.Button_Up = "icon_close";
  b.Button_Down = "icon_menu";
  b.Button_Up1 = "icon_close";
  b.Button_Down1 = "icon_play";
  b.ON = b.SoundOn = "icon_sound_on";
  b.OFF = b.SoundOff = "icon_sound_off";
  b.SoundButton = soundButton;
  b.AudioButton = audioButton;

  timer->g = gm;
  timer->bruh = countdown;
  timer->GameOverThings = timeOut;
  timer->WarningThings = warning;
}

void OfflineTableBuilder::counterFields() {
  table::CardsLeftPerPlayer& c = *counters;
  c.gameManager = gm;
  c.PlayersPosition = 1;
  c.AIposition = 2;
  c.AI2position = n >= 3 ? 3 : 0;
  c.GameOverThingsActual = endPanel;
  c.Panel1 = panel1;
  c.Panel2 = panel2;
  c.WhoWon = whoWon;
  c.AI1DeadCover = ai[0].cover;
  c.AI2DeadCover = ai[1].cover;
  c.AI3DeadCover = ai[2].cover;
  c.AI4DeadCover = ai[3].cover;

  opener->GameOverThingsActual = endPanel;
  opener->FirstPosition = places[0];
  opener->SecondPosition = places[1];
  opener->ThirdPosition = places[2];
  opener->Win = winsLine;
}

void OfflineTableBuilder::bindings() {
  for (Seat& s : ai) s.putButton->button()->addListener(on<table::AITurn>(*s.seat, [](table::AITurn& a) { a.Put(); }));
  using Buttons = table::Buttons_Script;
  putButton->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.Put(); }));
  pause->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.PauseMenu(); }));
  theButton->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.DoThis(); }));
  theButton2->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.DoThisForLeft(); }));
  resume->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.ResumeGame(); }));
  soundButton->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.Sound(); }));
  for (GameObject* menu : {pauseMenuButton, endMenu, timeOutMenu})
    menu->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.MainMenu(); }));
  for (GameObject* restart : {endRestart, timeOutRestart})
    restart->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.LoadScene(0); }));
  warningOk->button()->addListener(on<Buttons>(*hud, [](Buttons& b) { b.CloseWarning(); }));
  winningPanel->button()->addListener(on<BannerPresentation>(*banner, [](BannerPresentation& p) { p.skip(); }));
  closeButton->button()->addListener(on<table::CloseIt>(*closeButton, [](table::CloseIt& c) { c.TurnOff(); }));
}

}  // namespace

void buildOfflineTable(engine::App& app) {
  platform::PrefsStore* store = app.service<platform::PrefsStore>();
  if (!store) {
    app.log("The table needs a profile store; none is provided");
    board::notice(app, "The table could not open.");
    return;
  }
  OfflineTableBuilder(app, store->getInt(profile::keys::No)).build();
}

void registerTableScenes(engine::App& app) {
  app.scenes().add(kOfflineTableScene, -1, buildOfflineTable);
  app.scenes().add(kOnlineTableScene, kOnlineTableBuildIndex, buildOfflineTable);
}

}  // namespace scenes
