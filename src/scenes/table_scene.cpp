#include "scenes/table_scene.h"

#include <array>
#include <string>
#include <vector>

#include "kit/button_binding.h"
#include "kit/controls.h"
#include "platform/prefs/prefs_store.h"
#include "profile/keys.h"
#include "scenes/banner_presentation.h"
#include "scenes/fit_text.h"
#include "scenes/fit_to_screen.h"
#include "scenes/scale_controls.h"
#include "scenes/stack_presentation.h"
#include "scenes/stand_in.h"
#include "scenes/state_mirror.h"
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
using kit::on;
using kit::showing;
using engine::ObjectRef;
using engine::TweenKind;
using engine::Vec2;
using kit::centered;
using kit::state;

using table_kit::addAvatars;
using table_kit::addFlight;
using table_kit::addPop;
using table_kit::flight;
using kit::iconButton;
using kit::inked;
constexpr const kit::Theme& kTheme = kit::tableTheme;
constexpr float kPlayerInfoWidth = 150;

// Where things sit on the table, in the table's own pixels (origin at its centre). Computer
// seats go round the cloth clockwise from the player's left; seats that do not play keep
// the five-seat places. The table is scaled to fit the screen, the controls only grow on big
// screens (ScaleControls): the seats keep clear of the corners and edges the controls take
// (see the HUD below). On a
// phone held sideways the player's seat lies flat (avatar beside the card) and the turn label
// moves down beside the put control, so the seats across the table have the top edge.
struct Layout {
  Vec2 design;
  Vec2 player;
  Vec2 playerInfo;   // the avatar and name plaque, from the seat's centre
  Vec2 playerCard;   // the plate card
  Vec2 playerCount;  // the cards-left label
  std::array<Vec2, 4> ai;
  Vec2 middle;
  Vec2 dealer;
  float dealerSize;
  Vec2 seatSize;
  Vec2 aiSize;
  engine::Transform turnBox;
};

Layout layoutFor(const engine::Screen& screen, int n) {
  Layout l;
  if (screen.width > screen.height) {
    l.design = {600, 340};
    l.player = {0, 110};
    l.playerInfo = {-90, 0};
    l.playerCard = {12, 0};
    l.playerCount = {70, 0};
    l.middle = {0, -5};
    l.dealer = {-150, 30};
    l.dealerSize = 60;
    l.seatSize = {220, 100};
    l.aiSize = {100, 130};
    l.turnBox = kit::at({1, 1}, {-8, -76}, {112, 48}, {1, 1});
    switch (n) {
      // Off the middle's axis (here and with four seats): straight above it, the seat's stack
      // and count would lie on the pile's top card.
      case 2: l.ai = {{{-110, -90}, {-110, -90}, {110, -90}, {220, -10}}}; break;
      case 3: l.ai = {{{-130, -90}, {130, -90}, {110, -90}, {220, -10}}}; break;
      case 4: l.ai = {{{-220, -10}, {-110, -90}, {220, -10}, {220, -10}}}; break;
      default: l.ai = {{{-220, -10}, {-110, -90}, {110, -90}, {220, -10}}}; break;
    }
  } else {
    l.design = {360, 600};
    l.player = {0, 195};
    l.playerInfo = {0, -42};
    l.playerCard = {0, 42};
    l.playerCount = {56, 42};
    l.middle = {0, 0};
    l.dealer = n == 2 ? Vec2{-115, 0} : Vec2{-110, 100};
    l.dealerSize = 70;
    l.seatSize = {150, 170};
    l.aiSize = {100, 140};
    l.turnBox = kit::at({0.5f, 0}, {0, 8}, {150, 50}, {0.5f, 0});
    switch (n) {
      case 2: l.ai = {{{0, -170}, {-70, -170}, {70, -170}, {120, -30}}}; break;
      case 3: l.ai = {{{-95, -170}, {95, -170}, {70, -170}, {120, -30}}}; break;
      case 4: l.ai = {{{-120, -30}, {0, -170}, {120, -30}, {120, -30}}}; break;
      default: l.ai = {{{-120, -30}, {-70, -170}, {70, -170}, {120, -30}}}; break;
    }
  }
  return l;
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

// Player → Info → Badge → Plaque → Name / Wins; Player → CardSpot → plate card and flying card.
Seat buildPlayerSeat(engine::App& app, GameObject* board, const Layout& l) {
  Seat s;
  GameObject& seat = kit::box(app, board, "Player", centered(l.player, l.seatSize));
  seat.setTag("Player");
  s.seat = &seat;
  GameObject& info = kit::box(app, &seat, "Info", centered(l.playerInfo, {kPlayerInfoWidth, 86}));
  GameObject& badge = kit::image(app, &info, "Badge", "panel", centered({0, 28}, {kPlayerInfoWidth, 32}));
  GameObject& plaque = kit::box(app, &badge, "Plaque", engine::Transform::stretch());
  s.name = &inked(kTheme, kit::label(app, &plaque, "Name", "", 14, centered({0, -7}, {kPlayerInfoWidth - 8, 16}), true));
  s.name->addComponent<FitText>().size = 14;  // a long name shrinks, then ends in "…", on its plate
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

  GameObject& spot = kit::box(app, &seat, "CardSpot", centered(l.playerCard, {60, 84}));
  s.cardOnPlate = &kit::image(app, &spot, "CardOnPlate", "card_back", engine::Transform::stretch());
  addPop(*s.cardOnPlate, "Done", 0.85f, 0.25f);
  s.cardOnPlate->setActive(false);
  s.useme = &kit::image(app, &spot, "FlyingCard", "card_back", engine::Transform::stretch());
  const Vec2 spotAt = l.player + l.playerCard;
  addFlight(*s.useme, "Middle", 0.5f, 0.5f, l.middle - spotAt);

  GameObject& left = kit::image(app, &seat, "CardsLeft", "panel", centered(l.playerCount, {38, 26}));
  addPop(left, "Count", 1.3f, 0.3f);
  s.count = &inked(kTheme, kit::label(app, &left, "Count", "0", 14, engine::Transform::stretch(), true));

  engine::Animator& a = seat.addAnimator();
  a.addState(state("Idle", 0));
  a.addState(state("Middle", 1.0f, "Idle"));
  kit::onTrigger(a, "Middle", "Middle");
  return s;
}

// AIk → Info → Badge → Plaque → Name; AIk → CardSpot → Card (the moving card) and the seat's
// face-down stack.
Seat buildComputerSeat(engine::App& app, GameObject* board, const Layout& l, int k) {
  Seat s;
  const std::string seatName = "AI" + std::to_string(k);
  const Vec2 at = l.ai[static_cast<std::size_t>(k - 1)];
  GameObject& seat = kit::box(app, board, seatName, centered(at, l.aiSize));
  s.seat = &seat;
  GameObject& info = kit::box(app, &seat, "Info", centered({0, -36}, {l.aiSize.x, 68}));
  GameObject& badge = kit::image(app, &info, "Badge", "panel", centered({0, 24}, {l.aiSize.x, 20}));
  GameObject& plaque = kit::box(app, &badge, "Plaque", engine::Transform::stretch());
  s.name = &inked(kTheme, kit::label(app, &plaque, "Name", seatName, 13, centered({0, 0}, {l.aiSize.x - 6, 20}), true));
  s.name->addComponent<FitText>().size = 13;
  s.badge = &badge;
  s.glow = &turnGlow(app, info, {0, -10}, 42);
  s.avatars = addAvatars(app, info, {0, -10}, 42, false);
  kit::image(app, &info, "Frame", "frame_default", centered({0, -10}, {52, 52}));

  // The seat's face-down stack sits in Info, so it is drawn under the moving card.
  s.cardOnPlate = &kit::image(app, &info, "CardOnPlate", "card_back", centered({-8, 70}, {40, 56}));
  s.cardOnPlate->setActive(false);
  GameObject& spot = kit::box(app, &seat, "CardSpot", centered({-8, 34}, {40, 56}));
  s.card = &kit::image(app, &spot, "Card", "card_back", engine::Transform::stretch());
  addFlight(*s.card, "Done", 0.9f, 0.6f, l.middle - (at + Vec2{-8, 34}));
  s.useme = &kit::image(app, &spot, "Back", "card_back", engine::Transform::stretch());
  s.useme->setActive(false);

  GameObject& left = kit::image(app, &seat, "CardsLeft", "panel", centered({30, 34}, {34, 24}));
  s.count = &inked(kTheme, kit::label(app, &left, "Count", "0", 13, engine::Transform::stretch(), true));

  // Shown by the seat to put; clicks itself half a second later. Not the player's to press.
  s.putButton = &kit::button(app, kTheme, &seat, "PutButton" + std::to_string(k), "...",
                             centered({-8, 34}, {34, 34}), nullptr, {.round = true, .captionSize = 14});
  s.putButton->button()->interactable = false;
  s.putButton->setActive(false);

  s.cover = &kit::box(app, &seat, "AI" + std::to_string(k) + "DeadCover", engine::Transform::stretch());
  s.cover->addImage().color = engine::Color{0, 0, 0, 0.6f};
  kit::label(app, s.cover, "Label", "OUT", 16, engine::Transform::stretch(), true);
  s.cover->setActive(false);

  engine::Animator& a = seat.addAnimator();
  a.addState(state("Idle", 0));
  a.addState(state("Done", 1.0f, "Idle"));
  kit::onTrigger(a, "Done", "Done");
  return s;
}

void buildMissingProfileNotice(engine::App& app) {
  app.log("The table needs a profile store; none is provided");
  GameObject& canvas = kit::box(app, nullptr, "Canvas", engine::Transform::stretch());
  kit::label(app, &canvas, "Notice", "The table could not open.", 18, engine::Transform::stretch());
}

}  // namespace

void buildOfflineTable(engine::App& app) {
  platform::PrefsStore* store = app.service<platform::PrefsStore>();
  if (!store) {
    buildMissingProfileNotice(app);
    return;
  }
  const int n = store->getInt(profile::keys::No);
  const Layout l = layoutFor(app.screen(), n);
  using engine::Transform;

  // ---- objects
  services::buildSoundObjects(app);
  GameObject& view = kit::box(app, nullptr, "TableView", Transform::stretch());
  GameObject& canvas = kit::box(app, nullptr, "Canvas", Transform::stretch());

  // The table lies in the view, which stands back from it on tall screens (GiveNamesToOrphans).
  GameObject& board = kit::box(app, &view, "Table_Canvas", centered({0, 0}, l.design));
  {
    engine::Animator& a = board.addAnimator();
    a.addState(state("Idle", 0));
    // The table screen's toggle draws the whole table back from the screen's edges and
    // controls, and brings it forward again; a slide to the side would push a seat off the
    // screen and show an empty strip.
    a.addState(state("Left", 0.3f, {}, TweenKind::Scale, {1, 1}, {0.86f, 0.86f}));
    a.addState(state("Right", 0.3f, {}, TweenKind::Scale, {0.86f, 0.86f}, {1, 1}));
    kit::onTrigger(a, "Left", "Left");
    kit::onTrigger(a, "Right", "Right");
  }
  table_kit::buildCloths(app, &board, l.design - Vec2{10, 10});

  GameObject& middle = kit::box(app, &board, "Table_Middle", centered(l.middle, {140, 110}));
  GameObject& card5 = kit::image(app, &middle, "Card5", "card_back", centered({-6, -4}, {64, 90}));
  {
    engine::Animator& a = card5.addAnimator();
    a.addState(state("Idle", 0));
    a.addState(state("CardPlacing", 0.4f, "Idle"));
    kit::onTrigger(a, "Done", "CardPlacing");
  }
  GameObject& middleCard = kit::image(app, &middle, "MiddleCard", "card_back", centered({0, 0}, {64, 90}));
  middleCard.setTag("MiddleCard");
  middleCard.image()->enabled = false;
  GameObject& cardsForWinner = kit::image(app, &middle, "CardsForWinner", "card_back", centered({0, 0}, {56, 78}));
  cardsForWinner.setActive(false);

  GameObject& dealer = kit::image(app, &board, "DealorBoi", "dealer", centered(l.dealer, {l.dealerSize, l.dealerSize}));
  dealer.image()->preserveAspect = true;

  Seat player = buildPlayerSeat(app, &board, l);
  std::array<Seat, 4> ai;
  for (int k = 1; k <= 4; ++k) ai[static_cast<std::size_t>(k - 1)] = buildComputerSeat(app, &board, l, k);
  {
    engine::Animator& a = cardsForWinner.addAnimator();
    a.addState(state("Idle", 0));
    const char* triggers[5] = {"Player", "AI", "AI2", "AI3", "AI4"};
    for (int t = 0; t < 5; ++t) {
      const Vec2 to = (t == 0 ? l.player : l.ai[static_cast<std::size_t>(t - 1)]) - l.middle;
      a.addState(flight(triggers[t], 0.8f, {}, to));
      kit::onTrigger(a, triggers[t], triggers[t]);
    }
  }

  GameObject& cash = kit::image(app, &board, "CashCanvas", "cash", centered(l.middle, {110, 70}));
  {
    engine::Animator& a = cash.addAnimator();
    a.addState(state("Fly", 1.0f, "Rest", TweenKind::Scale, {0.4f, 0.4f}, {1.2f, 1.2f}));
    a.addState(state("Rest", 0, {}, TweenKind::Scale, {1.2f, 1.2f}, {1.2f, 1.2f}));
    const int fade = a.addLayer();
    a.addState(state("Fly", 1.0f, "Gone", TweenKind::Fade, {1, 0}, {1, 0}), fade);
    a.addState(state("Gone", 0.5f, {}, TweenKind::Fade, {1, 0}, {0, 0}), fade);
  }
  cash.setActive(false);

  // ---- controls over the table (screen corners, within thumb reach)
  GameObject& hud = kit::box(app, &canvas, "HUD", Transform::stretch());
  GameObject& pause = iconButton(app, kTheme, &hud, "Pause_Button", "Pause", "icon_pause", kit::at({0, 0}, {8, 8}, {44, 44}, {0, 0}));
  GameObject& theButton = iconButton(app, kTheme, &hud, "The_Button", "Info", "icon_menu", kit::at({0, 0}, {60, 8}, {44, 44}, {0, 0}));
  GameObject& turnBox = kit::image(app, &hud, "TurnBox", "panel", l.turnBox);
  GameObject& turnLabel = inked(kTheme, kit::label(app, &turnBox, "TurnLabel", "Get\nReady", 16, centered({0, 0}, l.turnBox.size - Vec2{8, 4}), true));
  GameObject& countdown = kit::image(app, &hud, "Countdown", "timer_ring", kit::at({1, 0}, {-8, 8}, {72, 44}, {1, 0}));
  countdown.addText("00:20", 18).bold = true;
  GameObject& theButton2 = iconButton(app, kTheme, &hud, "The_Button2", "Zoom", "icon_play", kit::at({1, 0}, {-8, 70}, {44, 44}, {1, 0}));

  GameObject& pot = kit::image(app, &hud, "TheMoneyPanel", "pot", kit::at({0, 1}, {8, -8}, {104, 56}, {0, 1}));
  kit::label(app, &pot, "PotLabel", "", 18, centered({16, 0}, {70, 30}), true);
  pot.setActive(false);

  GameObject& putButton = kit::button(app, kTheme, &hud, "Put_Button", "PUT", kit::at({1, 1}, {-8, -8}, {112, 60}, {1, 1}),
                                      nullptr, {.captionSize = 22});
  putButton.setActive(false);

  GameObject& drawer = kit::image(app, &hud, "Panel", "panel", kit::at({0.5f, 0}, {0, 64}, {280, 96}, {0.5f, 0}));
  {
    engine::Animator& a = drawer.addAnimator();
    const Vec2 away{0, -200};
    a.addState(state("Hidden", 0, {}, TweenKind::Move, away, away));
    a.addState(state("Down", 0.3f, {}, TweenKind::Move, away, {0, 0}));
    a.addState(state("Up", 0.3f, {}, TweenKind::Move, {0, 0}, away));
    kit::onTrigger(a, "Down", "Down");
    kit::onTrigger(a, "Up", "Up");
  }
  GameObject& audioButton = kit::image(app, &drawer, "AudioButton", "icon_sound_on", centered({-90, 0}, {40, 40}));
  inked(kTheme, kit::label(app, &drawer, "Seats", std::to_string(n) + " seats, pot " + std::to_string(100 * n) + " coins", 14,
                          centered({30, 0}, {190, 40})));

  // ---- panels over the table
  GameObject& banner = kit::backdrop(app, kTheme, &canvas, "CaptureBanner", 0.35f);
  GameObject& winningPanel = kit::image(app, &banner, "WinningPanel", "banner", centered({0, 0}, {300, 110}));
  winningPanel.addButton();
  GameObject& whoWonText = kit::label(app, &winningPanel, "WhoWonText", "", 22, centered({0, -4}, {250, 40}), true);
  whoWonText.addComponent<FitText>().size = 22;  // a long name shrinks the line, never past the banner
  GameObject& closeButton = iconButton(app, kTheme, &winningPanel, "CloseButton", "Close", "icon_close",
                                       kit::at({1, 0}, {-4, 4}, {44, 44}, {1, 0}));
  closeButton.setActive(false);
  // The banner goes on by itself; a tap only goes on sooner.
  kit::label(app, &winningPanel, "Hint", "Tap to skip", 11, kit::at({0.5f, 1}, {0, -4}, {200, 14}, {0.5f, 1}));
  banner.setActive(false);

  GameObject& warning = kit::backdrop(app, kTheme, &canvas, "WarningThings", 0.4f);
  GameObject& warningBox = kit::image(app, &warning, "Box", "panel", centered({0, 0}, {300, 170}));
  inked(kTheme, kit::label(app, &warningBox, "Text", "Are you still there?\nOne more missed turn ends the match.", 16,
                          centered({0, -30}, {280, 70})));
  GameObject& warningOk = kit::button(app, kTheme, &warningBox, "Warning_OK", "OK", centered({0, 48}, {120, 48}), nullptr);
  warning.setActive(false);

  GameObject& timeOut = kit::backdrop(app, kTheme, &canvas, "GameOverThings", 0.6f);
  // Wide enough that the two buttons sit inside the card's border with their labels.
  GameObject& timeOutBox = kit::image(app, &timeOut, "Box", "panel", centered({0, 0}, {324, 220}));
  inked(kTheme, kit::label(app, &timeOutBox, "Title", "TIME'S UP", 24, centered({0, -80}, {280, 32}), true));
  inked(kTheme, kit::label(app, &timeOutBox, "Text", "You missed three turns,\nso the match has stopped.", 16,
                          centered({0, -25}, {280, 56})));
  GameObject& timeOutMenu = kit::button(app, kTheme, &timeOutBox, "TimeOut_MainMenu", "Main Menu",
                                        centered({-74, 60}, {134, 48}), nullptr);
  GameObject& timeOutRestart = kit::button(app, kTheme, &timeOutBox, "TimeOut_Restart", "Restart (100)",
                                           centered({74, 60}, {134, 48}), nullptr);
  timeOut.setActive(false);

  // The end panel: its first child holds the messages at positions 1 to 4.
  GameObject& endPanel = kit::backdrop(app, kTheme, &canvas, "GameOverThingsActual", 0.6f);
  GameObject& messages = kit::image(app, &endPanel, "Messages", "panel", centered({0, 0}, {324, 330}));
  inked(kTheme, kit::label(app, &messages, "Title", "MATCH OVER", 24, centered({0, -132}, {280, 30}), true));
  GameObject& winMessage =
      inked(kTheme, kit::label(app, &messages, "WinMessage", "You won!", 22, centered({0, -100}, {280, 28}), true));
  {
    engine::Animator& a = winMessage.addAnimator();
    a.addState(state("Idle", 0));
    a.addState(state("GO", 0.5f, "Shown", TweenKind::Scale, {0.5f, 0.5f}, {1, 1}));
    a.addState(state("Shown", 0));
    kit::onTrigger(a, "GO", "GO", 0, "Idle");
  }
  GameObject& lossMessage = inked(kTheme, kit::label(app, &messages, "LossMessage",
                                                    "You ran out of cards.\nBetter luck next time!", 18,
                                                    centered({0, -40}, {280, 60}), true));
  lossMessage.setActive(false);
  GameObject& places = kit::box(app, &messages, "Places", centered({0, -50}, {280, 66}));
  GameObject& first = inked(kTheme, kit::label(app, &places, "FirstPosition", "", 15, centered({0, -22}, {260, 20})));
  GameObject& second = inked(kTheme, kit::label(app, &places, "SecondPosition", "", 15, centered({0, 0}, {260, 20})));
  GameObject& third = inked(kTheme, kit::label(app, &places, "ThirdPosition", "", 15, centered({0, 22}, {260, 20})));
  GameObject& winsLine = inked(kTheme, kit::label(app, &messages, "WinsLine", "", 14, centered({0, 0}, {280, 20})));
  GameObject& whoWon = inked(kTheme, kit::label(app, &endPanel, "WhoWon", "", 16, centered({0, 28}, {280, 22}), true));
  GameObject& panel1 = kit::image(app, &endPanel, "Panel1", "trophy", centered({-70, 68}, {40, 40}));
  GameObject& panel2 = kit::image(app, &endPanel, "Panel2", "coin", centered({20, 68}, {150, 40}));
  panel2.addText("", 18).bold = true;
  panel2.text()->color = kTheme.ink;
  GameObject& endMenu = kit::button(app, kTheme, &endPanel, "End_MainMenu", "Main Menu", centered({-74, 125}, {134, 48}), nullptr);
  GameObject& endRestart = kit::button(app, kTheme, &endPanel, "End_Restart", "Restart (100)",
                                       centered({74, 125}, {134, 48}), nullptr);
  endPanel.setActive(false);

  GameObject& pauseMenu = kit::backdrop(app, kTheme, &canvas, "PauseMenu", 0.6f);
  GameObject& pauseBox = kit::image(app, &pauseMenu, "Box", "panel", centered({0, 0}, {260, 250}));
  inked(kTheme, kit::label(app, &pauseBox, "Title", "PAUSED", 24, centered({0, -95}, {240, 30}), true));
  // A dark disc under the white sound glyph, which would not show on the cream panel.
  kit::image(app, &pauseBox, "SoundBack", "button_round", centered({0, 22}, {52, 52})).image()->color =
      engine::Color::rgb(70, 86, 104);
  GameObject& resume = kit::button(app, kTheme, &pauseBox, "Resume_Button", "Resume", centered({0, -40}, {180, 48}), nullptr);
  GameObject& soundButton = iconButton(app, kTheme, &pauseBox, "SoundButton", "Sound", "icon_sound_on", centered({0, 22}, {44, 44}));
  inked(kTheme, *soundButton.findChild("Label"));
  GameObject& pauseMenuButton = kit::button(app, kTheme, &pauseBox, "Pause_MainMenu", "Main Menu",
                                            centered({0, 88}, {180, 48}), nullptr);
  pauseMenu.setActive(false);

  GameObject& loading = kit::backdrop(app, kTheme, &canvas, "Lol", 0.9f);
  kit::label(app, &loading, "Text", "Loading...", 22, Transform::stretch(), true);
  loading.setActive(false);

  // The pack: the cards stay hidden; what moves on the table is their pictures.
  const std::vector<ObjectRef> cards = table_kit::buildDeck(app, &canvas);

  // ---- components. The per-frame order is the order they are added here, and the game
  // depends on part of it: the pile's capture step (Trigger) runs before the seats' steps
  // (Plate, AITurn), and those before the counters' end test (CardsLeftPerPlayer). So the
  // won cards of a last card that captures are credited before the end test looks at the
  // counters, and the seat stays in the match, the player's as well as a computer seat's.
  // The set-up (GameManager) starts before the seats, so they read the names it draws.
  view.addComponent<table::GiveNamesToOrphans>();
  board.addComponent<FitToScreen>().design = l.design;
  for (GameObject* layer : {&hud, &banner, &warning, &timeOut, &endPanel, &pauseMenu, &loading})
    layer->addComponent<ScaleControls>();

  auto& gm = canvas.addComponent<table::GameManager>();
  auto& turns = middle.addComponent<table::TurnManager>();
  auto& pile = middle.addComponent<table::Trigger>();
  auto& plate = player.seat->addComponent<table::Plate>();
  std::array<table::AITurn*, 4> seats{};
  for (int k = 0; k < 4; ++k) seats[static_cast<std::size_t>(k)] = &ai[static_cast<std::size_t>(k)].seat->addComponent<table::AITurn>();
  auto& buttons = hud.addComponent<table::Buttons_Script>();
  auto& timer = hud.addComponent<table::Timer>();
  auto& counters = hud.addComponent<table::CardsLeftPerPlayer>();
  auto& opener = endPanel.addComponent<table::PanelOpener>();
  auto& presentation = banner.addComponent<BannerPresentation>();
  closeButton.addComponent<table::CloseIt>();
  {
    auto& m = player.seat->addComponent<StateMirror>();
    m.targets = {ObjectRef(player.useme)};
    m.states = {"Middle"};
  }
  for (Seat& s : ai) {
    auto& m = s.seat->addComponent<StateMirror>();
    m.targets = {ObjectRef(s.card)};
    m.states = {"Done"};
    s.putButton->addComponent<services::MeEnable>();
  }
  // After the seats' mirrors, so it sees the player's card take off in the frame it does.
  auto& turnShown = turnBox.addComponent<TurnPresentation>();
  {
    // After the rotation, which writes the label every frame: a long name shrinks, then ends
    // in "…'s", inside the banner.
    FitText& fit = turnLabel.addComponent<FitText>();
    fit.size = 16;
    fit.keepSuffix = "'s";
  }
  auto& stacksShown = board.addComponent<StackPresentation>();

  // ---- fields
  gm.TheMoneyPanel = &pot;
  gm.cards = cards;
  for (int k = 0; k < 4; ++k) gm.AIs[static_cast<std::size_t>(k)] = ai[static_cast<std::size_t>(k)].seat;
  gm.CashCanvas = &cash;
  gm.DealorBoi = &dealer;

  turns.playerGroup.push_back({player.seat});
  for (Seat& s : ai) turns.playerGroup.push_back({s.seat});
  turns.txt = &turnLabel;

  turnShown.turns = &turns;
  turnShown.game = &gm;
  turnShown.playerSeat = player.seat;
  turnShown.flyingCard = player.useme;
  turnShown.glows[0] = player.glow;
  stacksShown.game = &gm;
  stacksShown.buttons = &buttons;
  stacksShown.plate = &plate;
  stacksShown.counters = &counters;
  stacksShown.playerSeat = player.seat;
  stacksShown.flyingCard = player.useme;
  stacksShown.playerStack = player.cardOnPlate;
  for (std::size_t k = 0; k < 4; ++k) stacksShown.seatStacks[k] = ai[k].cardOnPlate;

  turnShown.plates[0] = player.badge;
  for (std::size_t k = 0; k < 4; ++k) {
    turnShown.glows[k + 1] = ai[k].glow;
    turnShown.plates[k + 1] = ai[k].badge;
  }

  pile.Instance = &gm;
  pile.WinningPanel = &winningPanel;
  pile.CardsForWinner = &cardsForWinner;

  plate.GameManager = &gm;
  plate.Button = &putButton;
  plate.Avatars = player.avatars;

  for (int k = 0; k < 4; ++k) {
    table::AITurn& t = *seats[static_cast<std::size_t>(k)];
    Seat& s = ai[static_cast<std::size_t>(k)];
    t.GameManager = &gm;
    t.Button = s.putButton;
    t.CardCount = s.count;
    t.CardsForWinner = &cardsForWinner;
    t.useme = s.useme;
    t.CardOnPlate = s.cardOnPlate;
    t.Avatars = s.avatars;
    s.putButton->button()->addListener(on<table::AITurn>(*s.seat, [](table::AITurn& a) { a.Put(); }));
  }

  buttons.turn = &turns;
  buttons.PutButton = &putButton;
  buttons.useme = player.useme;
  buttons.CardOnPlate = player.cardOnPlate;
  buttons.nos = player.count;
  buttons.PauseMenuPanel = &pauseMenu;
  buttons.Panel = &drawer;
  buttons.The_Button = &theButton;
  buttons.Table_Canvas = &board;
  buttons.The_Button2 = &theButton2;
  buttons.Lol = &loading;
  buttons.Button_Up = "icon_close";
  buttons.Button_Down = "icon_menu";
  buttons.Button_Up1 = "icon_close";
  buttons.Button_Down1 = "icon_play";
  buttons.ON = buttons.SoundOn = "icon_sound_on";
  buttons.OFF = buttons.SoundOff = "icon_sound_off";
  buttons.SoundButton = &soundButton;
  buttons.AudioButton = &audioButton;

  timer.g = &gm;
  timer.bruh = &countdown;
  timer.GameOverThings = &timeOut;
  timer.WarningThings = &warning;

  counters.gameManager = &gm;
  counters.PlayersPosition = 1;
  counters.AIposition = 2;
  counters.AI2position = n >= 3 ? 3 : 0;
  counters.GameOverThingsActual = &endPanel;
  counters.Panel1 = &panel1;
  counters.Panel2 = &panel2;
  counters.WhoWon = &whoWon;
  counters.AI1DeadCover = ai[0].cover;
  counters.AI2DeadCover = ai[1].cover;
  counters.AI3DeadCover = ai[2].cover;
  counters.AI4DeadCover = ai[3].cover;

  opener.GameOverThingsActual = &endPanel;
  opener.FirstPosition = &first;
  opener.SecondPosition = &second;
  opener.ThirdPosition = &third;
  opener.Win = &winsLine;

  presentation.text = &whoWonText;
  presentation.closeControl = &closeButton;

  // ---- bindings
  using Buttons = table::Buttons_Script;
  putButton.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.Put(); }));
  pause.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.PauseMenu(); }));
  theButton.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.DoThis(); }));
  theButton2.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.DoThisForLeft(); }));
  resume.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.ResumeGame(); }));
  soundButton.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.Sound(); }));
  for (GameObject* menu : {&pauseMenuButton, &endMenu, &timeOutMenu})
    menu->button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.MainMenu(); }));
  for (GameObject* restart : {&endRestart, &timeOutRestart})
    restart->button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.LoadScene(0); }));
  warningOk.button()->addListener(on<Buttons>(hud, [](Buttons& b) { b.CloseWarning(); }));
  winningPanel.button()->addListener(on<BannerPresentation>(banner, [](BannerPresentation& p) { p.skip(); }));
  closeButton.button()->addListener(on<table::CloseIt>(closeButton, [](table::CloseIt& c) { c.TurnOff(); }));
}

void registerTableScenes(engine::App& app) {
  app.scenes().add(kOfflineTableScene, -1, buildOfflineTable);
  app.scenes().add(kOnlineTableScene, kOnlineTableBuildIndex, buildOfflineTable);
}

}  // namespace scenes
