#include "scenes/room_table_scene.h"

#include <array>
#include <string>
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
#include "scenes/bubble_placement.h"
#include "scenes/fit_text.h"
#include "scenes/fit_to_screen.h"
#include "scenes/scale_controls.h"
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
using engine::ComponentRef;
using kit::iconButton;
using kit::inked;
constexpr const kit::Theme& kTheme = kit::tableTheme;
using kit::centered;
using kit::state;

// Where things sit, in the table's own pixels (origin at its centre). Table position 0, this
// phone's own seat, is at the bottom; the others go round the cloth by the room's player count,
// clear of the corners that the controls take.
struct RoomLayout {
  Vec2 design;
  std::array<Vec2, 5> places;
  Vec2 middle;
  Vec2 dealer;
  Vec2 seatSize;
  Vec2 hand;  // this phone's own card, beside its seat
};

RoomLayout roomLayoutFor(const engine::Screen& screen, int players) {
  RoomLayout l;
  if (screen.width > screen.height) {
    l.design = {600, 340};
    l.middle = {0, -10};
    l.dealer = {-150, 20};
    l.seatSize = {96, 110};
    l.places[0] = {-70, 105};
    l.hand = {30, 105};
    switch (players) {
      case 2: l.places[1] = {0, -105}; break;
      case 3: l.places[1] = {-120, -105}; l.places[2] = {120, -105}; break;
      case 4: l.places[1] = {-235, -20}; l.places[2] = {0, -105}; l.places[3] = {235, -20}; break;
      default: l.places[1] = {-235, -20}; l.places[2] = {-110, -105}; l.places[3] = {110, -105}; l.places[4] = {235, -20}; break;
    }
  } else {
    l.design = {360, 600};
    l.middle = {0, 0};
    l.dealer = {-115, 110};
    l.seatSize = {96, 120};
    l.places[0] = {-50, 205};
    l.hand = {55, 205};
    switch (players) {
      case 2: l.places[1] = {0, -190}; break;
      case 3: l.places[1] = {-80, -190}; l.places[2] = {80, -190}; break;
      case 4: l.places[1] = {-120, -40}; l.places[2] = {0, -190}; l.places[3] = {120, -40}; break;
      default: l.places[1] = {-120, -40}; l.places[2] = {-70, -190}; l.places[3] = {70, -190}; l.places[4] = {120, -40}; break;
    }
  }
  return l;
}

// A speech bubble of a seat: bubble → panel → text. BubblePlacement moves it beside its seat.
constexpr Vec2 kBubbleSize{104, 40};
GameObject& bubble(engine::App& app, GameObject& seat, std::string name, Vec2 at) {
  GameObject& bubbleBox = kit::box(app, &seat, std::move(name), centered(at, kBubbleSize));
  GameObject& panel = kit::image(app, &bubbleBox, "Panel", "panel", Transform::stretch());
  inked(kTheme, kit::label(app, &panel, "Text", "", 13, centered({0, 0}, kBubbleSize - Vec2{8, 4}), true))
      .addComponent<FitText>()
      .size = 13;
  bubbleBox.setActive(false);
  return bubbleBox;
}

// The seat template "Player": Body (avatars, token) → own bubble → others' bubble → frame,
// name panel, count labels, shown card, out marker, tap control.
GameObject* buildSeat(engine::App& app, GameObject* board, const RoomLayout& l, std::int32_t seatId) {
  GameObject& seat = kit::box(app, board, room::kSeatTemplate, centered({0, 0}, l.seatSize));
  seat.setTag("Player");
  GameObject& body = kit::box(app, &seat, "Body", Transform::stretch());
  GameObject& avatars = kit::box(app, &body, "Avatars", centered({0, -18}, {56, 56}));
  // Until the player's own choice arrives, and for a player who never chose one, each seat
  // shows a face of its own, so seats are told apart as the computer seats are.
  const int ownFace = std::max(0, room::seatIndexOfId(seatId)) % table_kit::kAvatarCount;
  for (int k = 0; k < table_kit::kAvatarCount; ++k) {
    const std::string name = "avatar_" + std::to_string(k);
    kit::image(app, &avatars, name, name, Transform::stretch()).setActive(k == ownFace);
  }
  GameObject& token = kit::image(app, &body, "Token", "card_back", centered({0, 0}, {26, 36}));
  token.setActive(true);

  bubble(app, seat, "MyBubble", {0, -18});
  bubble(app, seat, "Bubble", {0, -18});

  GameObject& frame = kit::image(app, &seat, "Frame", "frame_default", centered({0, -18}, {66, 66}));
  GameObject& rocky = kit::image(app, &seat, "RockyFrame", "frame_Rocky", centered({0, -18}, {66, 66}));
  rocky.setActive(false);

  GameObject& namePanel = kit::image(app, &seat, "NamePanel", "panel", centered({0, 28}, {96, 22}));
  // A long name shrinks, then ends in "…", on its panel.
  inked(kTheme, kit::label(app, &namePanel, "Name", "", 13, centered({0, 0}, {90, 22}), true)).addComponent<FitText>().size = 13;

  std::array<ObjectRef, 2> texts;
  for (int k = 0; k < 2; ++k) {
    GameObject& counter = kit::image(app, &seat, k == 0 ? "CountRight" : "CountLeft", "panel",
                                    centered({k == 0 ? 40.0f : -40.0f, -40}, {34, 24}));
    inked(kTheme, kit::label(app, &counter, "Count", "", 13, Transform::stretch(), true));
    counter.setActive(false);
    texts[static_cast<std::size_t>(k)] = &counter;
  }

  // The card the seat put last, beside it: on the right of the others' seats, on the left of
  // this phone's own, whose right holds the hand.
  platform::RoomClient* client = room::clientOf(app);
  const bool own = client && client->isMine(seatId);
  GameObject& shown = kit::image(app, &seat, "ShownCard", "card_back", centered({own ? -64.0f : 64.0f, 12}, {34, 48}));
  shown.setActive(false);

  GameObject& out = kit::box(app, &seat, "OutMarker", Transform::stretch());
  out.addImage().color = engine::Color{0, 0, 0, 0.6f};
  kit::label(app, &out, "Label", "OUT", 18, Transform::stretch(), true);
  out.setActive(false);

  // The seat's phone lost its connection and may come back: the seat stays, marked.
  GameObject& away = kit::image(app, &seat, "AwayMark", "panel", centered({0, -48}, {104, 22}));
  inked(kTheme, kit::label(app, &away, "Label", "Reconnecting…", 12, Transform::stretch(), true));
  away.setActive(false);

  // A tap on the seat opens the player's card: a clear control over the avatar.
  GameObject& tap = kit::box(app, &seat, "SeatTap", centered({0, -18}, {60, 60}));
  tap.addButton();

  engine::Animator& a = seat.addAnimator();
  a.addState(state("Idle", 0));
  for (const char* t : {"1", "2", "3", "4", "5"}) {
    a.addState(state(t, 0.35f, "Idle", TweenKind::Scale, {1.12f, 1.12f}, {1, 1}));
    kit::onTrigger(a, t, t);
  }

  auto& play = seat.addComponent<room::GamePlay>();
  play.netId = seatId;
  play.AvatarList = &avatars;
  play.NamePanelForOthers = &namePanel;
  play.Texts = texts;
  play.CardFromPlayer = &shown;
  play.Frames = {"frame_default", "frame_Golden", "frame_Wodden"};
  play.obj = &rocky;
  play.obj2 = &frame;
  play.obj3 = &out;
  play.awayMark = &away;
  tap.button()->addListener(on<room::GamePlay>(seat, [](room::GamePlay& s) { s.Button(); }));
  room::GamePlay::addCalls(seat.addComponent<room::NetworkView>(seatId).calls);
  return &seat;
}

// What the bubbles keep clear of, in the table's own pixels: the middle card, this phone's hand
// and the controls over the table, whose places on the screen are mapped onto the table.
std::vector<BubblePlacement::Rect> bubbleKeepClear(const engine::Screen& screen, const RoomLayout& l, bool wide) {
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

struct Hud {
  GameObject* root;
  GameObject* putButton;
  GameObject* timer;
  GameObject* turnLabel;
  GameObject* soundButton;
  GameObject* pauseButton;
  GameObject* chatButton;
  GameObject* messageList;
  std::vector<GameObject*> messageButtons;
  GameObject* missedTurns;
  GameObject* missedTurnsOk;
};

Hud buildHud(engine::App& app, GameObject& canvas, bool wide) {
  Hud h{};
  GameObject& hud = kit::box(app, &canvas, "HUD", Transform::stretch());
  hud.addComponent<ScaleControls>();
  h.root = &hud;
  h.pauseButton = &iconButton(app, kTheme, &hud, "Pause_Button", "Pause", "icon_pause", kit::at({0, 0}, {8, 8}, {44, 44}, {0, 0}));
  h.soundButton = &iconButton(app, kTheme, &hud, "SoundButton", "Sound", "icon_sound_on", kit::at({0, 0}, {60, 8}, {44, 44}, {0, 0}));
  h.chatButton = &iconButton(app, kTheme, &hud, "Chat_Button", "Chat", "icon_menu", kit::at({1, 0}, {-8, 8}, {44, 44}, {1, 0}));
  const Transform turnAt = wide ? kit::at({1, 1}, {-8, -76}, {112, 48}, {1, 1}) : kit::at({0.5f, 0}, {0, 8}, {130, 50}, {0.5f, 0});
  GameObject& turnBox = kit::image(app, &hud, "TurnBox", "panel", turnAt);
  h.turnLabel = &inked(kTheme, kit::label(app, &turnBox, "TurnLabel", "Get\nReady", 15, centered({0, 0}, turnAt.size - Vec2{8, 4}), true));

  h.putButton = &kit::button(app, kTheme, &hud, "Put_Button", "PUT", kit::at({1, 1}, {-8, -8}, {112, 60}, {1, 1}), nullptr, {.captionSize = 22});
  h.putButton->setActive(false);
  h.timer = &kit::image(app, &hud, "TurnTimer", "timer_ring", kit::at({1, 1}, {-126, -12}, {52, 52}, {1, 1}));
  h.timer->image()->fillMethod = engine::FillMethod::Radial;
  h.timer->setActive(false);

  // The quick messages drop down from the top right; "In" opens, "Out" closes.
  GameObject& list = kit::image(app, &hud, "MessageList", "panel", kit::at({1, 0}, {-8, 70}, {150, 6 * 48 + 12}, {1, 0}));
  {
    engine::Animator& a = list.addAnimator();
    const Vec2 away{400, 0};
    a.addState(state("Hidden", 0, {}, TweenKind::Move, away, away));
    a.addState(state("In", 0.25f, {}, TweenKind::Move, away, {0, 0}));
    a.addState(state("Out", 0.25f, "Hidden", TweenKind::Move, {0, 0}, away));
    kit::onTrigger(a, "In", "In");
    kit::onTrigger(a, "Out", "Out");
  }
  for (int k = 0; k < 6; ++k) {
    GameObject& message = kit::button(app, kTheme, &list, "Message" + std::to_string(k + 1), kQuickMessages[k],
                                      kit::at({0.5f, 0}, {0, 6.0f + 48.0f * static_cast<float>(k)}, {138, 44}, {0.5f, 0}), nullptr, {.captionSize = 15});
    h.messageButtons.push_back(&message);
  }
  h.messageList = &list;

  GameObject& missed = kit::backdrop(app, kTheme, &canvas, "MissedTurnsPanel", 0.4f);
  missed.addComponent<ScaleControls>();
  GameObject& box = kit::image(app, &missed, "Box", "panel", centered({0, 0}, {300, 170}));
  inked(kTheme, kit::label(app, &box, "Text", "Are you still there?\nYou missed two turns in a row.", 16, centered({0, -30}, {280, 70})));
  h.missedTurnsOk = &kit::button(app, kTheme, &box, "MissedTurns_OK", "I'm here", centered({0, 48}, {140, 48}), nullptr);
  missed.setActive(false);
  h.missedTurns = &missed;
  return h;
}

// A full-screen panel with a title, a text and its buttons.
GameObject& panel(engine::App& app, GameObject& canvas, std::string name, const std::string& title,
                  const std::string& text, GameObject*& box) {
  GameObject& shade = kit::backdrop(app, kTheme, &canvas, std::move(name), 0.6f);
  shade.addComponent<ScaleControls>();
  box = &kit::image(app, &shade, "Box", "panel", centered({0, 0}, {300, 230}));
  inked(kTheme, kit::label(app, box, "Title", title, 22, centered({0, -82}, {280, 30}), true));
  inked(kTheme, kit::label(app, box, "Text", text, 16, centered({0, -25}, {280, 70})));
  shade.setActive(false);
  return shade;
}

}  // namespace

void buildRoomTable(engine::App& app) {
  platform::RoomClient* client = room::clientOf(app);
  if (!client || !app.service<platform::PrefsStore>()) {
    app.log("The room table needs a room connection and a profile store");
    GameObject& canvas = kit::box(app, nullptr, "Canvas", Transform::stretch());
    kit::label(app, &canvas, "Notice", "The room table could not open.", 18, Transform::stretch());
    return;
  }
  const int players = std::max(2, client->playerCount());
  const bool wide = app.screen().width > app.screen().height;
  const RoomLayout l = roomLayoutFor(app.screen(), players);

  // ---- objects
  services::buildSoundObjects(app);
  GameObject& canvas = kit::box(app, nullptr, "Canvas", Transform::stretch());
  GameObject& board = kit::box(app, &canvas, "Table_Canvas", centered({0, 0}, l.design));
  board.addComponent<FitToScreen>().design = l.design;
  GameObject& look = table_kit::buildCloths(app, &board, l.design - Vec2{10, 10});

  GameObject& middle = kit::box(app, &board, "Table_Middle", centered(l.middle, {140, 110}));
  GameObject& middleCard = kit::image(app, &middle, "MiddleCard", "card_back", centered({0, 0}, {64, 90}));
  middleCard.image()->color = engine::Color{1, 1, 1, 0};

  GameObject& dealer = kit::image(app, &board, "Dealer", "dealer", centered(l.dealer, {64, 64}));
  dealer.image()->preserveAspect = true;
  GameObject& dealerText = kit::box(app, &board, "DealerText", centered(l.dealer + Vec2{0, -56}, {130, 36}));
  {
    GameObject& bubble = kit::box(app, &dealerText, "Bubble", Transform::stretch());
    kit::image(app, &bubble, "Panel", "panel", Transform::stretch());
    inked(kTheme, kit::label(app, &bubble, "Text", "Shuffling", 15, Transform::stretch(), true));
  }
  dealerText.setActive(false);

  GameObject& seats = kit::box(app, &board, "Seats", centered({0, 0}, {0, 0}));
  seats.transform().size = {0, 0};
  {
    BubblePlacement& bubbles = board.addComponent<BubblePlacement>();
    bubbles.seats = &seats;
    bubbles.design = l.design;
    bubbles.seatSize = l.seatSize;
    bubbles.bubbleSize = kBubbleSize;
    bubbles.keepClear = bubbleKeepClear(app.screen(), l, wide);
  }

  // This phone's own hand beside its seat: the next card, the card that flies, the count.
  GameObject& hand = kit::box(app, &board, "Hand", centered(l.hand, {60, 84}));
  GameObject& ownCard = kit::image(app, &hand, "CurrentPlayerCard", "card_back", Transform::stretch());
  ownCard.setTag("CurrentPlayerCard");
  ownCard.image()->enabled = false;
  table_kit::addPop(ownCard, "Done", 0.85f, 0.25f);
  GameObject& fifth = kit::image(app, &hand, "Fifth", "card_back", Transform::stretch());
  fifth.setTag("Fifth");
  table_kit::addFlight(fifth, "Kick", 0.5f, 0.1f, l.middle - l.hand);
  kit::onTrigger(*fifth.animator(), "Kick", "Kick");
  GameObject& countBox = kit::image(app, &hand, "CardsLeft", "panel", centered({44, 28}, {38, 26}));
  table_kit::addPop(countBox, "Count", 1.3f, 0.3f);
  GameObject& count = inked(kTheme, kit::label(app, &countBox, "Count", "0", 14, Transform::stretch(), true));
  count.setTag("Count");

  GameObject& markers = kit::box(app, &board, "CardsForDividing", centered({0, 0}, {0, 0}));
  for (int i = 0; i < 5; ++i) {
    GameObject& marker = kit::image(app, &markers, "Dealt" + std::to_string(i), "card_back", centered(l.dealer, {30, 42}));
    marker.setActive(false);
  }

  // The capture banner: play goes on underneath, so it covers only a strip of the table.
  GameObject& banner = kit::box(app, &canvas, "CaptureBanner", kit::at({0.5f, 0.5f}, {0, -80}, {300, 70}));
  GameObject& winning = kit::image(app, &banner, "WinningPanel", "banner", Transform::stretch());
  GameObject& whoWon = kit::label(app, &winning, "WhoWonText", "", 20, centered({-10, 0}, {240, 50}), true);
  whoWon.addComponent<FitText>().size = 20;  // a long name shrinks the line, never past the banner
  GameObject& bannerClose = iconButton(app, kTheme, &winning, "CloseButton", "Close", "icon_close", kit::at({1, 0.5f}, {-4, -8}, {44, 44}, {1, 0.5f}));
  banner.setActive(false);

  Hud hud = buildHud(app, canvas, wide);

  GameObject* box = nullptr;
  GameObject& outPanel = panel(app, canvas, "PanelForDisconnect", "YOU ARE OUT", "No cards left.\nWatch the others finish?", box);
  GameObject& outWatch = kit::button(app, kTheme, box, "Out_Watch", "Watch", centered({-72, 70}, {130, 48}), nullptr);
  GameObject& outMenu = kit::button(app, kTheme, box, "Out_MainMenu", "Main Menu", centered({72, 70}, {130, 48}), nullptr);

  GameObject& pauseMenu = panel(app, canvas, "PauseMenu", "PAUSED", "The match goes on\nwhile this menu is open.", box);
  GameObject& resume = kit::button(app, kTheme, box, "Resume_Button", "Resume", centered({-72, 70}, {130, 48}), nullptr);
  GameObject& pauseMenuButton = kit::button(app, kTheme, box, "Pause_MainMenu", "Main Menu", centered({72, 70}, {130, 48}), nullptr);

  GameObject& netIssue = panel(app, canvas, "NetworkIssuePanel", "CONNECTION LOST", "The room could not be reached.", box);
  // While the link is down and the phone gets back to its seat: a note, not a panel; play
  // resumes by itself.
  GameObject& reconnecting = kit::image(app, &canvas, "ReconnectingNote", "panel", kit::at({0.5f, 0}, {0, 64}, {200, 34}));
  inked(kTheme, kit::label(app, &reconnecting, "Label", "Reconnecting…", 16, Transform::stretch(), true));
  reconnecting.setActive(false);
  GameObject& netMenu = kit::button(app, kTheme, box, "Network_MainMenu", "Main Menu", centered({0, 70}, {160, 48}), nullptr);

  // The end panel: Box → Title, Lines (headline, second line), Main Menu.
  GameObject& endPanel = kit::backdrop(app, kTheme, &canvas, "GameOverPanel", 0.6f);
  endPanel.addComponent<ScaleControls>();
  GameObject& endBox = kit::image(app, &endPanel, "Box", "panel", centered({0, 0}, {300, 230}));
  inked(kTheme, kit::label(app, &endBox, "Title", "MATCH OVER", 22, centered({0, -82}, {280, 30}), true));
  GameObject& lines = kit::box(app, &endBox, "Lines", centered({0, -20}, {280, 80}));
  inked(kTheme, kit::label(app, &lines, "Headline", "", 20, centered({0, -16}, {280, 30}), true));
  // "Players left: …" names who left: many long names shrink, then end in "…", on the line.
  inked(kTheme, kit::label(app, &lines, "SecondLine", "Thanks for playing together!", 15, centered({0, 18}, {280, 24})))
      .addComponent<FitText>()
      .size = 15;
  GameObject& endAgain = kit::button(app, kTheme, &endBox, "End_PlayAgain", "Play again", centered({-72, 70}, {130, 48}), nullptr);
  GameObject& endMenu = kit::button(app, kTheme, &endBox, "End_MainMenu", "Main Menu", centered({72, 70}, {130, 48}), nullptr);
  endPanel.setActive(false);

  // The player's card that a tap on a seat opens.
  GameObject& info = panel(app, canvas, "InfoCard", "PLAYER", "", box);
  GameObject& infoName = inked(kTheme, kit::label(app, box, "Name", "", 18, centered({30, -45}, {180, 24}), true));
  GameObject& infoWins = inked(kTheme, kit::label(app, box, "Wins", "", 14, centered({30, -18}, {180, 20})));
  GameObject& infoCoins = inked(kTheme, kit::label(app, box, "Coins", "", 14, centered({30, 2}, {180, 20})));
  GameObject& infoTrophies = inked(kTheme, kit::label(app, box, "Trophies", "", 14, centered({30, 22}, {180, 20})));
  GameObject& infoId = inked(kTheme, kit::label(app, box, "Seat", "", 12, centered({30, 42}, {180, 18})));
  GameObject& infoAvatars = kit::box(app, box, "Avatars", centered({-95, -10}, {70, 70}));
  for (int k = 0; k < table_kit::kAvatarCount; ++k) {
    const std::string name = "avatar_" + std::to_string(k);
    kit::image(app, &infoAvatars, name, name, Transform::stretch()).setActive(false);
  }
  GameObject& infoClose = kit::button(app, kTheme, box, "Info_Close", "Close", centered({0, 82}, {130, 44}), nullptr);

  // The loading screen: the bar's second child's first child is its fill.
  GameObject& loading = kit::backdrop(app, kTheme, &canvas, "LoadingScreen", 0.9f);
  loading.setActive(true);
  loading.addComponent<ScaleControls>();
  kit::label(app, &loading, "Text", "Getting the table ready...", 20, centered({0, -40}, {300, 30}), true);
  GameObject& slider = kit::box(app, &loading, "Slider", centered({0, 10}, {240, 18}));
  kit::image(app, &slider, "Background", "panel", Transform::stretch());
  GameObject& fillArea = kit::box(app, &slider, "FillArea", Transform::stretch());
  GameObject& fill = kit::image(app, &fillArea, "Fill", "button", Transform::stretch());
  fill.image()->fillMethod = engine::FillMethod::Horizontal;
  fill.image()->fillAmount = 0;
  fill.image()->color = engine::Color::rgb(255, 196, 64);

  const std::vector<ObjectRef> cards = table_kit::buildDeck(app, &canvas);

  // ---- components. The per-frame order is the order they are added: the room manager, then
  // the turn display (which must see the deal signal before this phone's seat lowers it, and
  // the seats come later still, as they are made when their objects arrive), then the pile.
  auto& gm = canvas.addComponent<room::PlayWithFriendsGameManager>();
  auto& turns = hud.root->addComponent<room::MultiplayerTurnManager>();
  {
    // After the turn display, which writes the label: a long nickname shrinks, then ends in
    // "…'s", inside the banner.
    FitText& fit = hud.turnLabel->addComponent<FitText>();
    fit.size = 15;
    fit.keepSuffix = "'s";
  }
  auto& pile = middleCard.addComponent<room::TableMiddle>();
  auto& tableLook = look.addComponent<room::SelectTableMultiplayer>();
  auto& messages = hud.messageList->addComponent<room::MultiPlayerButtonScript>();
  auto& tableReturn = canvas.addComponent<room::TableReturn>();
  tableReturn.Gm = &gm;
  auto& managerView = canvas.addComponent<room::NetworkView>(room::kRoomManagerId);
  room::PlayWithFriendsGameManager::addCalls(managerView.calls);
  room::TableReturn::addCalls(managerView.calls);
  room::MultiplayerTurnManager::addCalls(hud.root->addComponent<room::NetworkView>(room::kTurnDisplayId).calls);
  room::TableMiddle::addCalls(middleCard.addComponent<room::NetworkView>(room::kMiddlePileId).calls);
  room::SelectTableMultiplayer::addCalls(look.addComponent<room::NetworkView>(room::kTableLookId).calls);

  // ---- fields
  ObjectRef boardRef(&board);
  RoomLayout layout = l;
  gm.seatTemplate = [boardRef, layout](engine::App& a, std::int32_t seatId) -> GameObject* {
    GameObject* parent = boardRef ? boardRef->findChild("Seats") : nullptr;
    return parent ? buildSeat(a, parent, layout, seatId) : nullptr;
  };
  gm.Canvas = &info;
  gm.Slider = &slider;
  gm.PanelForDisconnect = &outPanel;
  gm.PauseMenu = &pauseMenu;
  gm.NetworkIssuePanel = &netIssue;
  gm.ReconnectingNote = &reconnecting;
  gm.Players = l.places;
  // The sound button's pictures by what a press does: `on` (shown while the music is paused)
  // turns it on, `off` (shown while it plays) turns it off.
  gm.on = "icon_sound_off";
  gm.off = "icon_sound_on";
  gm.YourWins = &infoWins;
  gm.YourCoins = &infoCoins;
  gm.YourName = &infoName;
  gm.YourAvatar = &infoAvatars;
  gm.TheTrophies = &infoTrophies;
  gm.id = &infoId;
  gm.GameOverPanel = &endPanel;
  gm.SoundButton = hud.soundButton;
  gm.Dealer = l.dealer;
  gm.DealerText = &dealerText;
  gm.CardsForDividing = &markers;
  gm.cards = cards;

  room::MultiplayerTurnManager& t = turns;
  gm.turnDisplay = &t;
  t.Gm = &gm;
  t.PlayButton = hud.putButton;
  t.Timer = hud.timer;
  t.Text = hud.turnLabel;
  t.MissedTurnsPanel = hud.missedTurns;
  pile.Gm = &gm;
  pile.WinningPanel = &winning;
  messages.MessageListObj = hud.messageList;
  messages.Target = &middle;
  (void)tableLook;

  // ---- bindings
  using Manager = room::PlayWithFriendsGameManager;
  using Turns = room::MultiplayerTurnManager;
  hud.putButton->button()->addListener(on<Manager>(canvas, [](Manager& m) { m.PutButton(); }));
  hud.soundButton->button()->addListener(on<Manager>(canvas, [](Manager& m) { m.Sound(); }));
  hud.pauseButton->button()->addListener(showing(pauseMenu, true));
  hud.chatButton->button()->addListener(
      on<room::MultiPlayerButtonScript>(*hud.messageList, [](room::MultiPlayerButtonScript& s) { s.MessageList(); }));
  for (std::size_t k = 0; k < hud.messageButtons.size(); ++k) {
    const std::string text = kQuickMessages[k];
    hud.messageButtons[k]->button()->addListener(
        on<Turns>(*hud.root, [text](Turns& tm) { tm.FunctionForButton(text); }));
  }
  hud.missedTurnsOk->button()->addListener(on<Turns>(*hud.root, [](Turns& tm) { tm.CloseWarning(); }));
  hud.missedTurnsOk->button()->addListener(showing(*hud.missedTurns, false));
  bannerClose.button()->addListener(on<room::TableMiddle>(middleCard, [](room::TableMiddle& p) { p.Close(); }));
  {
    // The banner goes by itself, as on the offline table; its close control only goes sooner.
    TimedClose& timed = banner.addComponent<TimedClose>();
    timed.seconds = BannerPresentation::kShownSeconds;
    timed.text = &whoWon;
    timed.close = on<room::TableMiddle>(middleCard, [](room::TableMiddle& p) { p.Close(); });
  }
  resume.button()->addListener(showing(pauseMenu, false));
  outWatch.button()->addListener(showing(outPanel, false));
  infoClose.button()->addListener(showing(info, false));
  endAgain.button()->addListener(on<Manager>(canvas, [](Manager& m) { m.PlayAgain(); }));
  for (GameObject* menu : {&outMenu, &pauseMenuButton, &netMenu, &endMenu})
    menu->button()->addListener(on<Manager>(canvas, [](Manager& m) { m.GotoMainMenu(); }));
}

void registerRoomScene(engine::App& app) { app.scenes().add(kRoomTableScene, -1, buildRoomTable); }

}  // namespace scenes
