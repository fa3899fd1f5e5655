/*
 * Builds the main menu as one object tree under a single canvas: top bar, screens, shop, dialogs
 * and tutorial hints. MenuBuilder first makes empty host objects for the logic, then lets one
 * method per screen create the controls, wire their clicks to those hosts and store references in
 * the menu component or in the builder. A last step adds the remaining logic components and hands
 * them the stored references. The order of the steps matters twice over: later steps use
 * references set by earlier ones, and later siblings lie over earlier ones.
 */
#include <array>
#include <string>

#include "frontend/app_pause.h"
#include "frontend/avatar_selection.h"
#include "frontend/buy_frame.h"
#include "frontend/ctr_panel.h"
#include "frontend/finding_text_blink.h"
#include "frontend/free_coins_offer.h"
#include "frontend/name.h"
#include "frontend/player_name.h"
#include "frontend/price.h"
#include "frontend/selected_avatar_picture.h"
#include "frontend/store_page.h"
#include "frontend/table_look.h"
#include "frontend/tutorial.h"
#include "kit/button_binding.h"
#include "scenes/frontend/friends_panels.h"
#include "scenes/fit_text.h"
#include "scenes/stand_in.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/run_at_start.h"
#include "scenes/frontend/front_end_canvas.h"
#include "services/ads/other_object.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;
using engine::ObjectRef;
using frontend::FindingTextBlink;
using kit::on;

namespace {

// Below the top bar, filling the rest of the canvas.
Transform belowBar() {
  Transform t = Transform::stretch();
  // On a stretched transform the size is added to the parent's. On a canvas 640 high this gives
  // 576, and moving the centre down by 32 puts the top edge at 64 and leaves the bottom edge at
  // 640.
  t.size = {0, -64};
  t.position = {0, 32};
  return t;
}

// Below the top bar and above the house banner's strip at the bottom of the screen, so the
// banner never lies over a panel's content (the strip is 53 px; the canvas is never scaled
// below 1).
constexpr float kBannerRoom = 56;
Transform betweenBarAndBanner() {
  Transform t = Transform::stretch();
  // The height loses the bar and the banner room, 120 in all, and the centre moves by 32 - 28 = 4.
  // On a canvas 640 high the panel runs from 64 to 584, which leaves 56 at the bottom.
  t.size = {0, -64 - kBannerRoom};
  t.position = {0, 32 - kBannerRoom / 2};
  return t;
}

// A tile's caption beside its picture on the left, so the picture never covers a letter.
void besidePicture(GameObject& tile, float pictureRoom) {
  if (GameObject* caption = tile.findChild("Label")) {
    // The width is a difference from a caption stretched over the tile. With a room of 56 the
    // caption gets 56 narrower and moves 28 to the right, so its left edge comes in by 56 and its
    // right edge stays. A tile without a "Label" child is left as it is.
    caption->transform().position.x = pictureRoom / 2;
    caption->transform().size.x = -pictureRoom;
  }
}

// Gives the object an animator that rests in "Idle" and has one state per trigger, named like the
// trigger. Such a state tweens the scale from `scale` to 1 in 0.4 s and goes back to "Idle". The
// animator is returned so that a caller can start a state at once, as the tutorial's closing panel
// does.
engine::Animator& pulse(GameObject& o, const std::vector<std::string>& triggers, float scale) {
  engine::Animator& a = o.addAnimator();
  a.addState({"Idle", 0, "", {}});
  for (const std::string& t : triggers) {
    a.addState({t, 0.4f, "Idle", {engine::TweenKind::Scale, {scale, scale}, {1, 1}, true}});
    a.addTransition({"", t, t});
  }
  return a;
}

// The chosen mark: a white check on a green disc, clear on cream cards and on faces alike.
GameObject& chosenMark(engine::App& app, GameObject& entry, const Transform& t) {
  // The check is sized from the disc, 21 px on a disc of 30, so `t` must carry a real size and not
  // a stretched one. The mark comes back visible; both callers hide it until something is chosen.
  GameObject& mark = kit::picture(app, &entry, "ChosenMark", "button_round", t);
  mark.image()->color = engine::Color::rgb(40, 150, 70);
  kit::picture(app, &mark, "Check", "icon_check", kit::centered({0, 0}, {t.size.x * 0.7f, t.size.y * 0.7f}));
  return mark;
}

// Carries what the building steps share. It lives only as long as buildMainMenuScene runs, while
// the click handlers live on with the scene. The lambdas in its methods therefore capture plain
// values or ObjectRefs and not `this`; a new handler must do the same.
struct MenuBuilder {
  explicit MenuBuilder(engine::App& a) : app(a) {}
  engine::App& app;
  // Set by canvas() at the start of build(). Controls that need one placement upright and another
  // turned are registered here, the upright one first.
  frontend::ScreenLayout* layout = nullptr;
  GameObject* root = nullptr;
  GameObject* menuHost = nullptr;
  GameObject* adsHost = nullptr;
  GameObject* shopHost = nullptr;
  GameObject* tutorialHost = nullptr;
  GameObject* lobbyHost = nullptr;

  // The menu component, made first, and what the others are given, filled as the screens are
  // built.
  FindingTextBlink* fields = nullptr;
  // From here on come references that the screen methods fill in and components() passes to the
  // logic components, which do not exist yet while the screens are built.
  ObjectRef coinPicture, giftPanel;
  // In the order of the table in framesShop(): Wooden, Rocky, Golden.
  std::array<ObjectRef, 3> frames;
  ObjectRef panelToBuy, panelAfterBuy;
  ObjectRef avatarGrid;
  ObjectRef tutorial[8];  // OnlyOnePanel, OnlyOneCallout, OnlySecondPanel, OnlySecondCallout, second, OnlyThirdPanel, AnimatedPanel, third
  ObjectRef inputFieldPanel, newNameField, nameHint;

  // Wraps a menu method without parameters as a click handler. The method pointer is copied into
  // the handler, and `menuHost` is dereferenced during the call, so build() must have made the
  // host before any screen asks for a handler.
  std::function<void()> menu(void (FindingTextBlink::*op)()) {
    return on<FindingTextBlink>(*menuHost, [op](FindingTextBlink& m) { (m.*op)(); });
  }

  void build();
  void topBar();
  void mainScreen();
  void playScreen();
  void seatChooser(const char* name, const char* title, bool online);
  void friendsPanels();
  void avatarScreen();
  void settingsScreen();
  void shop();
  void framesShop();
  void framePurchase();
  void prompts();
  void tutorialLayer();
  GameObject& hintCard(GameObject& screen, const char* name, const char* text, const Transform& portrait,
                       const Transform& landscape);
  GameObject& pointer(GameObject& screen, const char* name, float rotation, const Transform& portrait,
                      const Transform& landscape);
  void quitQuestion();
  void components();
};

// The numbers in brackets are the children's positions in the bar. The bar is handed to the menu
// as one object in FrameCanvas, so a new child belongs after the last one, where it shifts none of
// these positions.
void MenuBuilder::topBar() {
  Transform bar;
  // Both anchors lie on the top edge and span its width, and the pivot is on that edge too. The
  // bar is thus as wide as the canvas and hangs down 64 px, the same 64 that belowBar() and
  // betweenBarAndBanner() keep free.
  bar.anchorMin = {0, 0};
  bar.anchorMax = {1, 0};
  bar.pivot = {0.5f, 0};
  bar.size = {0, 64};
  GameObject& top = kit::box(app, root, "TopBar", bar);
  top.addImage("").color = engine::Color::rgb(12, 40, 84, 0.85f);
  fields->FrameCanvas = ObjectRef(&top);

  // [0] the shop button, hidden while the shop is open
  kit::iconButton(app, kTheme, &top, "ShopButton", "Shop", "coin", kit::at({1, 0.5f}, {-36, -6}, {46, 46}), menu(&FindingTextBlink::OpenShop));
  // [1] the avatar, name and wins
  GameObject& who = kit::box(app, &top, "PlayerInfo", kit::at({0, 0.5f}, {100, 0}, {104, 56}));
  GameObject& face = kit::picture(app, &who, "PlayerAvatar", frontend::SelectedAvatarPicture::NoAvatar,
                                  kit::at({0, 0.5f}, {-22, 0}, {36, 36}));
  face.addComponent<frontend::SelectedAvatarPicture>();
  GameObject& name = kit::label(app, &who, "PlayerName", "", 18, kit::at({0.5f, 0}, {0, 16}, {104, 24}));
  name.text()->bold = true;
  name.text()->align = engine::TextAlign::Left;
  scenes::FitText& fit = name.addComponent<scenes::FitText>();  // a long name shrinks on its line
  fit.size = 18;
  fit.minSize = 10;  // smaller than the plates: the top bar has room for more of a long name
  fields->YourName = ObjectRef(&name);
  kit::label(app, &who, "WinsCaption", "Wins", 13, kit::at({0, 1}, {22, -14}, {44, 20})).text()->align = engine::TextAlign::Left;
  GameObject& wins = kit::label(app, &who, "WinsCount", "0", 15, kit::at({0, 1}, {66, -14}, {44, 20}));
  wins.text()->align = engine::TextAlign::Left;
  fields->Wins = ObjectRef(&wins);
  // [2] coins, with the coin that jumps for a reward
  GameObject& coins = kit::box(app, &top, "CoinsBox", kit::at({0.5f, 0.5f}, {32, -14}, {110, 26}));
  GameObject& coin = kit::picture(app, &coins, "CoinPicture", "coin", kit::at({0, 0.5f}, {12, 0}, {24, 24}));
  // On "Done" the 24 px coin starts at 1.6 times its size, about 38 px, and shrinks back. The
  // animated object is kept in `coinPicture`, which components() gives to the ads component as its
  // Image.
  pulse(coin, {"Done"}, 1.6f);
  coinPicture = ObjectRef(&coin);
  GameObject& coinText = kit::label(app, &coins, "CoinsCount", "0", 16, kit::at({0, 0.5f}, {70, 0}, {84, 24}));
  coinText.text()->align = engine::TextAlign::Left;
  fields->Coins = ObjectRef(&coinText);
  // [3] trophies
  GameObject& trophies = kit::box(app, &top, "TrophiesBox", kit::at({0.5f, 0.5f}, {32, 14}, {110, 26}));
  kit::picture(app, &trophies, "TrophyPicture", "trophy", kit::at({0, 0.5f}, {12, 0}, {24, 24}));
  GameObject& trophyText = kit::label(app, &trophies, "TrophiesCount", "0", 16, kit::at({0, 0.5f}, {70, 0}, {84, 24}));
  trophyText.text()->align = engine::TextAlign::Left;
  fields->YourWins = ObjectRef(&trophyText);
}

// The one screen left active when it is built; the play, avatar, settings, shop and frames screens
// are switched off at the end of their methods. Its entries come from a small table, so adding one
// means finding room for it in both orientations.
void MenuBuilder::mainScreen() {
  GameObject& screen = kit::box(app, root, "MainScreen", belowBar());
  fields->MainMenuCanvas = ObjectRef(&screen);
  GameObject& logo = kit::picture(app, &screen, "Logo", "logo", {});
  layout->add(logo, kit::centered({0, -190}, {280, 126}), kit::centered({-150, 0}, {270, 122}));
  struct Entry {
    const char* name;
    const char* text;
    std::function<void()> click;
    float portraitY, landscapeY;
  };
  // The two numbers are the vertical centres, upright and turned. Upright they lie 62 apart with
  // buttons 54 high, which leaves gaps of 8; turned they lie 54 apart with buttons 48 high, which
  // leaves 6. The free coins handler names only the ads host: its OtherObject component is added
  // later, in components().
  const Entry entries[] = {
      {"PlayButton", "Play", menu(&FindingTextBlink::PlayButton), -60, -104},
      {"AvatarsButton", "Avatars", menu(&FindingTextBlink::AchievementButton), 2, -50},
      {"FreeCoinsButton", "Free coins", on<services::OtherObject>(*adsHost, [](services::OtherObject& o) { o.OnAdPanel(); }), 64, 4},
      {"SettingsButton", "Settings", menu(&FindingTextBlink::OpenSettings), 126, 58},
  };
  for (const Entry& e : entries) {
    GameObject& b = kit::button(app, kTheme, &screen, e.name, e.text, {}, e.click);
    layout->add(b, kit::centered({0, e.portraitY}, {220, 54}), kit::centered({150, e.landscapeY}, {220, 48}));
  }
  GameObject& quit = kit::button(app, kTheme, &screen, "QuitButton", "Quit", {}, {});
  // Upright, the button spans 160 to 204 below the centre, clear of the last entry, which ends at
  // 153. Turned, it moves to the top left corner of the screen.
  layout->add(quit, kit::centered({0, 182}, {140, 44}), kit::at({0, 0}, {70, 28}, {110, 44}));
  // The button has no action yet. quitQuestion() fetches it through this reference and adds the
  // listener that opens the question, because the dialog is built much later.
  fields->ExitButton1ForTable = ObjectRef(&quit);
}

// Builds the panel that asks for the number of seats. `online` decides two things together: which
// menu method the number goes to, and which menu field receives the panel. Both uses must follow
// the same flag, or the menu would open one chooser and start the other kind of game.
void MenuBuilder::seatChooser(const char* name, const char* title, bool online) {
  GameObject& shade = kit::backdrop(app, kTheme, root, name);
  GameObject& box = kit::card(app, kTheme, &shade, "Card", {300, 280}, {0, -15});
  kit::label(app, &box, "Title", title, 20, kit::at({0.5f, 0}, {0, 36}, {270, 30}), kTheme.ink).text()->bold = true;
  for (int seats = 2; seats <= 5; ++seats) {
    const int i = seats - 2;
    // Two columns and two rows: 2 and 3 seats give i = 0 and 1 and land on the upper row at x =
    // -70 and 70; 4 and 5 give i = 2 and 3 and land on the lower row. Centres 140 and 66 apart
    // leave 12 px between buttons of 128 by 54.
    const Vec2 offset{i % 2 == 0 ? -70.0f : 70.0f, i < 2 ? -20.0f : 46.0f};
    // `seats` is captured by value, so each button keeps its own number after the loop has moved
    // on.
    auto click = online ? on<FindingTextBlink>(*menuHost, [seats](FindingTextBlink& m) { m.PlayerLoad(seats); })
                        : on<FindingTextBlink>(*menuHost, [seats](FindingTextBlink& m) { m.LoadScene(seats); });
    kit::button(app, kTheme, &box, "Seats" + std::to_string(seats) + "Button", std::to_string(seats) + " players",
                kit::centered(offset, {128, 54}), click);
  }
  kit::button(app, kTheme, &box, "CloseButton", "Close", kit::at({0.5f, 1}, {0, -36}, {130, 44}), kit::showing(shade, false));
  (online ? fields->CoverForPlayer : fields->CoverForAI) = ObjectRef(&shade);
}

// Fills the whole canvas, top bar included, and so brings its own title and Back button. It has to
// be built before prompts(), which hangs the multiplayer introduction on this screen through
// PlayGameCanvas.
void MenuBuilder::playScreen() {
  GameObject& screen = kit::box(app, root, "PlayScreen", Transform::stretch());
  fields->PlayGameCanvas = ObjectRef(&screen);
  // Right of centre, clear of the Back button in the top left corner.
  kit::label(app, &screen, "Title", "Choose a game", 22, kit::at({0.5f, 0}, {36, 44}, {200, 34})).text()->bold = true;
  kit::button(app, kTheme, &screen, "BackButton", "Back", kit::at({0, 0}, {50, 44}, {84, 44}), menu(&FindingTextBlink::BackPlayButton));

  GameObject& vsComputer = kit::button(app, kTheme, &screen, "VsComputerButton", "Play vs computer", {}, menu(&FindingTextBlink::CoverAI));
  layout->add(vsComputer, kit::centered({0, -90}, {260, 60}), kit::centered({0, -70}, {280, 56}));

  // The online button's fourth child holds, third, the "new" marker of the first visit.
  GameObject& online = kit::box(app, &screen, "OnlineButton", {});
  layout->add(online, kit::centered({0, -10}, {260, 60}), kit::centered({0, -6}, {280, 56}));
  online.addImage("button");
  online.addButton().interactable = false;  // usable once the multiplayer introduction is closed
  online.button()->addListener(menu(&FindingTextBlink::CoverPlayer));
  // Label, Icon and Hint take positions 0 to 2, which makes Badge the fourth child. A child added
  // before Badge would push the marker out of the place where it is looked for.
  kit::label(app, &online, "Label", "Play online", 20, Transform::stretch(), kTheme.ink).text()->bold = true;
  kit::picture(app, &online, "Icon", "icon_play", kit::at({0, 0.5f}, {28, 0}, {26, 26}));
  kit::label(app, &online, "Hint", "", 12, kit::at({0.5f, 1}, {0, -8}, {200, 14}), kTheme.ink);
  GameObject& badge = kit::box(app, &online, "Badge", kit::at({1, 0}, {-22, 4}, {44, 22}));
  // This box and the next draw nothing; they hold positions 0 and 1 so that the marker comes
  // third.
  kit::box(app, &badge, "BadgeBack", Transform::stretch());
  kit::box(app, &badge, "BadgeSpacer", Transform::stretch());
  GameObject& marker = kit::picture(app, &badge, "NewMarker", "button_round", Transform::stretch());
  marker.image()->color = engine::Color::rgb(230, 60, 60);
  kit::label(app, &marker, "Label", "NEW", 11, Transform::stretch());
  fields->MultiplayerPanel = ObjectRef(&online);

  GameObject& friends = kit::button(app, kTheme, &screen, "FriendsButton", "Play with friends", {}, menu(&FindingTextBlink::PlayWithFriends));
  // Starts unusable just like the online button, and its reference is stored beside that one so
  // that the menu can reach both.
  friends.button()->interactable = false;
  layout->add(friends, kit::centered({0, 70}, {260, 60}), kit::centered({0, 58}, {280, 56}));
  fields->MultiplayerPanel2 = ObjectRef(&friends);
  screen.setActive(false);
}

// The seat choosers come first, then the lobby's panels. All hang on the same root, so those made
// later lie over those made earlier.
void MenuBuilder::friendsPanels() {
  seatChooser("CoverForAI", "Players at the table", false);
  seatChooser("CoverForPlayer", "Players online", true);

  buildFriendsPanels(app, *root, *menuHost, *lobbyHost, *fields);
}

// Creates the entries of every page at once, stacked four to a page in the same places; showing a
// page means switching entries on and off. The brackets number the children of the screen and,
// inside the loop, those of an entry. These positions have to stay as they are.
void MenuBuilder::avatarScreen() {
  GameObject& screen = kit::box(app, root, "AvatarScreen", Transform::stretch());
  fields->AchievmentCanvas = ObjectRef(&screen);
  // Children in order: the grid must be the seventh.
  kit::label(app, &screen, "Title", "Avatars", 24, kit::at({0.5f, 0}, {0, 40}, {240, 34})).text()->bold = true;  // [0]
  kit::label(app, &screen, "Note", "Win matches to unlock more faces", 15, kit::at({0.5f, 0}, {0, 72}, {300, 22}));  // [1]
  kit::button(app, kTheme, &screen, "BackButton", "Back", kit::at({0, 0}, {50, 40}, {84, 44}), menu(&FindingTextBlink::BackAchievmentButton));  // [2]
  GameObject& prev = kit::iconButton(app, kTheme, &screen, "PrevPageButton", "Back page", "icon_play", {}, menu(&FindingTextBlink::MoveBack));  // [3]
  // Half a turn makes the forward arrow point back. The picture is taken as the second child of
  // the icon button, so this line depends on how kit::iconButton orders its children.
  prev.child(1)->transform().rotation = 180;
  // The screen opens on the first page, which has none before it.
  prev.setActive(false);
  GameObject& next = kit::iconButton(app, kTheme, &screen, "NextPageButton", "Next page", "icon_play", {}, menu(&FindingTextBlink::MoveNext));  // [4]
  layout->add(prev, kit::centered({-70, 190}, {48, 48}), kit::centered({-230, 10}, {48, 48}));
  layout->add(next, kit::centered({70, 190}, {48, 48}), kit::centered({230, 10}, {48, 48}));
  fields->ButtonDown = ObjectRef(&prev);
  fields->ButtonUp = ObjectRef(&next);
  GameObject& back = kit::card(app, kTheme, &screen, "GridCard", {270, 270});  // [5]
  // Turned, the grid shrinks to stay clear of the banner.
  auto small = [](engine::Transform t) {
    // The 270 px card comes out about 221 px high. On a canvas 360 high, centred 12 below the
    // middle, it ends near 303, just above the 53 px banner strip that begins at 307.
    t.scale = {0.82f, 0.82f};
    return t;
  };
  layout->add(back, kit::centered({0, 20}, {270, 270}), small(kit::centered({0, 12}, {270, 270})));
  GameObject& grid = kit::box(app, &screen, "AvatarGrid", {});  // [6]
  // Card and grid are siblings, not parent and child, so they must get the same centre and the
  // same scale in both orientations to stay aligned.
  layout->add(grid, kit::centered({0, 20}, {240, 240}), small(kit::centered({0, 12}, {240, 240})));
  // Kept for components(), which puts the AvatarSelection on this object. The entries' listeners
  // below already name it as their host.
  avatarGrid = ObjectRef(&grid);

  for (int i = 0; i < frontend::AvatarCount; ++i) {
    const int slot = i % 4;
    // Places repeat on each page. Entry 5, for example, has slot 5 % 4 = 1 and goes to the upper
    // right at (60, -60), the same place as entry 1. Centres 120 apart leave 12 px between entries
    // of 108.
    const Vec2 offset{slot % 2 == 0 ? -60.0f : 60.0f, slot < 2 ? -60.0f : 60.0f};
    const std::string avatar = frontend::avatarName(i);
    GameObject& entry = kit::box(app, &grid, "Avatar" + std::to_string(i + 1), kit::centered(offset, {108, 108}));
    entry.addImage("button_round");
    // The entry carries its avatar name as data, so it can be told apart without reading its
    // caption, which shows only a number.
    entry.addComponent<frontend::Name>().TheName = avatar;
    engine::Button& b = entry.addButton();
    // An avatar that needs no wins is usable from the start. The same test decides further down
    // whether the lock's parts are hidden, so that look and behaviour agree.
    const bool free = frontend::AvatarSelection::WinsNeeded[static_cast<std::size_t>(i)] == 0;
    b.interactable = free;
    // One click reports the avatar twice, by name here and by index in the next listener. `avatar`
    // is a local of this pass of the loop, so the lambda has to hold a copy.
    b.addListener(on<frontend::AvatarSelection>(grid, [avatar](frontend::AvatarSelection& a) { a.SelectedAvatar(avatar); }));
    b.addListener(on<frontend::AvatarSelection>(grid, [i](frontend::AvatarSelection& a) { a.SelectedAvatarIndex(i); }));
    // Inside the round frame, corners and all.
    kit::picture(app, &entry, "Picture", avatar, kit::centered({0, -6}, {70, 70}));  // [0]
    const std::string wins = std::to_string(frontend::AvatarSelection::WinsNeeded[static_cast<std::size_t>(i)]);
    GameObject& caption = kit::label(app, &entry, "Caption", "Avatar " + std::to_string(i + 1), 12,
                                     kit::at({0.5f, 1}, {0, -9}, {100, 16}), kTheme.ink);  // [1]
    // Made after the picture and the caption, so it darkens both; the mark, the lock and the white
    // text come after it and stay bright.
    GameObject& shade = kit::picture(app, &entry, "LockShade", "button_round", Transform::stretch());  // [2]
    shade.image()->color = engine::Color::rgb(0, 0, 0, 0.6f);
    GameObject& mark = chosenMark(app, entry, kit::at({1, 0}, {-16, 16}, {30, 30}));  // [3]
    mark.setActive(false);
    GameObject& lock = kit::picture(app, &entry, "LockIcon", "icon_lock", kit::centered({0, -10}, {36, 36}));  // [4]
    // Over the shade, in white: the entry's name and what unlocks it.
    GameObject& need = kit::label(app, &entry, "LockText", "Avatar " + std::to_string(i + 1) + "\n" + wins + " wins", 12,
                             kit::centered({0, 28}, {100, 32}));  // [5]
    // The dark caption would sit under the lock's dark shade: it shows once the entry is
    // unlocked, and the lock's own white text names the entry and what it takes until then.
    scenes::StandIn& captionShown = entry.addComponent<scenes::StandIn>();
    captionShown.standIn = ObjectRef(&caption);
    // The caption is tied to the shade alone, so whatever hides the shade to unlock the entry
    // brings the caption back without further code.
    captionShown.others = {ObjectRef(&shade)};
    if (free) {
      // The three parts of the locked look go together: shade, lock and text. Leaving one of them
      // on would show a usable entry as half locked.
      shade.setActive(false);
      lock.setActive(false);
      need.setActive(false);
    }
    if (i >= 4) entry.setActive(false);  // page 1 shows entries 0 to 3
  }
  screen.setActive(false);
}

// Builds the settings themselves and, after them, the rules viewer. The viewer hangs on the canvas
// root and not on the screen, so it covers everything built so far and is not switched off
// together with the settings.
void MenuBuilder::settingsScreen() {
  GameObject& screen = kit::box(app, root, "SettingsScreen", Transform::stretch());
  fields->SettingsCanvas = ObjectRef(&screen);
  kit::label(app, &screen, "Title", "Settings", 24, kit::at({0.5f, 0}, {0, 40}, {240, 34})).text()->bold = true;
  kit::button(app, kTheme, &screen, "BackButton", "Back", kit::at({0, 0}, {50, 40}, {84, 44}), menu(&FindingTextBlink::BackSettingsButton));

  GameObject& music = kit::box(app, &screen, "SoundButton", {});
  layout->add(music, kit::centered({-110, -190}, {56, 56}), kit::centered({-250, -95}, {56, 56}));
  music.addImage("icon_sound_on");
  music.addButton().addListener(menu(&FindingTextBlink::SoundButtonControl));
  kit::label(app, &music, "Label", "Music", 14, kit::at({0.5f, 1}, {0, 12}, {90, 18}));
  fields->SoundButton = ObjectRef(&music);
  // Names of the two pictures for the music button; the button starts with the first of them, as
  // set above.
  fields->ButtonOn = "icon_sound_on";
  fields->ButtonOff = "icon_sound_off";

  GameObject& volume = kit::box(app, &screen, "VolumeRow", {});
  layout->add(volume, kit::centered({50, -190}, {200, 56}), kit::centered({-90, -95}, {200, 56}));
  kit::label(app, &volume, "Caption", "Volume", 14, kit::at({0.5f, 0}, {0, -8}, {120, 18}));
  // Volume changes go through menu methods that take an argument, which menu() cannot wrap, so
  // these two handlers are made by hand.
  auto down = on<FindingTextBlink>(*menuHost, [](FindingTextBlink& m) { m.DecreaseSound("volume"); });
  auto up = on<FindingTextBlink>(*menuHost, [](FindingTextBlink& m) { m.IncreaseSound("volume"); });
  kit::button(app, kTheme, &volume, "VolumeDownButton", "-", kit::at({0, 0.5f}, {26, 4}, {48, 48}), down, {.round = true});
  GameObject& level = kit::picture(app, &volume, "VolumeLevel", "icon_volume_5", kit::centered({0, 4}, {80, 40}));
  fields->differentSOundButton = ObjectRef(&level);
  // Listed by rising number, 0 to 5. The level picture above starts with the last one.
  fields->Soundsprites = {"icon_volume_0", "icon_volume_1", "icon_volume_2", "icon_volume_3", "icon_volume_4", "icon_volume_5"};
  kit::button(app, kTheme, &volume, "VolumeUpButton", "+", kit::at({1, 0.5f}, {-26, 4}, {48, 48}), up, {.round = true});

  GameObject& colourPanel = kit::box(app, &screen, "TableColorPanel", {});
  layout->add(colourPanel, kit::centered({0, -100}, {200, 80}), kit::centered({-160, 30}, {220, 80}));
  // The trigger names are plain strings and have to match letter for letter whatever fires them,
  // "Voilet" included. Each one makes the panel swell to 1.12 times its size and settle.
  pulse(colourPanel, {"Blue", "Yellow", "Voilet", "Green"}, 1.12f);
  fields->TableColorPanel = ObjectRef(&colourPanel);
  GameObject& colour = kit::box(app, &colourPanel, "TableColorButton", Transform::stretch());
  colour.addImage("cloth_blue");
  colour.addButton().addListener(menu(&FindingTextBlink::TableColorButtonControl));
  kit::label(app, &colour, "Label", "Table colour", 16, Transform::stretch());
  fields->TableColorButton = ObjectRef(&colour);
  // The same order as the triggers above: blue, yellow, violet, green. The button starts with the
  // first. A new cloth needs its picture here and a trigger in the same place there.
  fields->TablesColors = {"cloth_blue", "cloth_yellow", "cloth_violet", "cloth_green"};

  // Changing the name is handled by the tutorial component, not by the menu, so the handler goes
  // to the tutorial's host.
  auto openNameChange = on<frontend::Tutorial>(*tutorialHost, [](frontend::Tutorial& t) { t.OpenChangeName(); });
  GameObject& rename = kit::button(app, kTheme, &screen, "ChangeNameButton", "Change name", {}, openNameChange);
  layout->add(rename, kit::centered({0, -10}, {220, 50}), kit::centered({150, -100}, {220, 48}));
  // Gets its action at the end of this method, once the viewer it opens exists.
  GameObject& rules = kit::button(app, kTheme, &screen, "RulesButton", "How to play", {}, {});
  layout->add(rules, kit::centered({0, 52}, {220, 50}), kit::centered({150, -44}, {220, 48}));
  GameObject& rate = kit::button(app, kTheme, &screen, "RateButton", "Rate the game", {}, menu(&FindingTextBlink::RateUs));
  layout->add(rate, kit::centered({0, 114}, {220, 50}), kit::centered({150, 12}, {220, 48}));
  // Does the same as Back; the two differ only in when they are shown.
  GameObject& done = kit::button(app, kTheme, &screen, "DoneButton", "Done", {}, menu(&FindingTextBlink::BackSettingsButton));
  layout->add(done, kit::centered({0, 176}, {160, 48}), kit::centered({150, 72}, {160, 48}));
  done.setActive(false);  // shown once a setting was changed
  fields->ExitButton2ForTable = ObjectRef(&done);
  screen.setActive(false);

  // The rules: a paged viewer over the settings.
  GameObject& viewer = kit::backdrop(app, kTheme, root, "RulesViewer");
  GameObject& box = kit::card(app, kTheme, &viewer, "Card", {310, 300});
  kit::label(app, &box, "Title", "", 20, kit::at({0.5f, 0}, {0, 32}, {260, 28}), kTheme.ink).text()->bold = true;
  GameObject& pages = kit::box(app, &box, "Pages", kit::centered({0, 0}, {270, 150}));
  const char* texts[][2] = {
      {"How to play", "In turn, each seat puts the next card of its stack on the middle pile."},
      {"Captures", "A card that matches the card beneath it takes the whole pile: that many new cards."},
      {"Winning", "Keep cards in your stack: you win when every other seat has run out."},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    // The first string of a row becomes the name of the page object and is not put on any label
    // here; the second is the text on the page. The loop bound is written out as 3, so a further
    // row in the table needs a higher bound too.
    GameObject& page = kit::box(app, &pages, texts[i][0], Transform::stretch());
    kit::label(app, &page, "Text", texts[i][1], 16, Transform::stretch(), kTheme.ink);
    // Exactly one page starts visible, the first.
    page.setActive(i == 0);
  }
  GameObject& prev = kit::button(app, kTheme, &box, "PrevButton", "<", kit::at({0, 1}, {40, -36}, {52, 48}), {}, {.round = true});
  GameObject& next = kit::button(app, kTheme, &box, "NextButton", ">", kit::at({1, 1}, {-40, -36}, {52, 48}), {}, {.round = true});
  kit::button(app, kTheme, &box, "CloseButton", "Close", kit::at({0.5f, 1}, {0, -36}, {120, 44}), kit::showing(viewer, false));
  // The viewer pages by itself: the component sits on the backdrop and is given the pages' parent
  // and the two arrows. The arrows are made without an action and get their listeners below, once
  // the component they call is in place.
  frontend::CtrPanel& ctr = viewer.addComponent<frontend::CtrPanel>();
  ctr.panelTransform = ObjectRef(&pages);
  ctr.arrowBack = ObjectRef(&prev);
  ctr.arrowNext = ObjectRef(&next);
  prev.button()->addListener(on<frontend::CtrPanel>(viewer, [](frontend::CtrPanel& c) { c.Click_Prev(); }));
  next.button()->addListener(on<frontend::CtrPanel>(viewer, [](frontend::CtrPanel& c) { c.Click_Next(); }));
  rules.button()->addListener(kit::showing(viewer, true));
}

// The shop has two tiles: one opens the frames panel, the other the offer of free coins. The panel
// stops above the banner strip, unlike the screens that fill the canvas.
void MenuBuilder::shop() {
  GameObject& shopPanel = kit::box(app, root, "ShopPanel", betweenBarAndBanner());
  shopPanel.addImage("panel");
  // It gets no listener, so a tap on the bare panel sets nothing off.
  shopPanel.addButton();
  fields->ShopPanel = ObjectRef(&shopPanel);
  kit::label(app, &shopPanel, "Title", "Shop", 24, kit::at({0.5f, 0}, {0, 34}, {200, 34}), kTheme.ink).text()->bold = true;
  GameObject& framesTile = kit::button(app, kTheme, &shopPanel, "FramesTile", "Table frames", {}, menu(&FindingTextBlink::OpenFramePanel));
  layout->add(framesTile, kit::centered({0, -60}, {240, 90}), kit::centered({-130, -30}, {220, 84}));
  kit::picture(app, &framesTile, "Picture", "frame_Golden", kit::at({0, 0.5f}, {32, 0}, {46, 46}));
  // The 46 px picture is centred 32 from the left edge and ends at 55, so a room of 56 starts the
  // caption just past it. The coin on the other tile is 42 px wide and ends at 53, so the same
  // room serves there.
  besidePicture(framesTile, 56);
  GameObject& coinsTile = kit::button(app, kTheme, &shopPanel, "FreeCoinsTile", "Free coins", {},
                                      on<services::OtherObject>(*adsHost, [](services::OtherObject& o) { o.OnAdPanel(); }));
  layout->add(coinsTile, kit::centered({0, 50}, {240, 90}), kit::centered({130, -30}, {220, 84}));
  kit::picture(app, &coinsTile, "Picture", "coin", kit::at({0, 0.5f}, {32, 0}, {42, 42}));
  besidePicture(coinsTile, 56);
  kit::button(app, kTheme, &shopPanel, "CloseButton", "Close", kit::at({0, 0}, {56, 30}, {96, 44}), menu(&FindingTextBlink::CloseShop));
  shopPanel.setActive(false);
}

// Builds one entry per row of the table below and collects them for the purchase logic. An entry
// has two ways to act: its own button selects a frame already bought, while the Buy button inside
// it opens the purchase.
void MenuBuilder::framesShop() {
  GameObject& framesPanel = kit::box(app, root, "PanelForFrames", betweenBarAndBanner());
  framesPanel.addImage("panel");
  framesPanel.addButton();
  fields->PanelForFrames = ObjectRef(&framesPanel);
  kit::label(app, &framesPanel, "Title", "Table frames", 22, kit::at({0.5f, 0}, {0, 30}, {240, 30}), kTheme.ink).text()->bold = true;
  kit::button(app, kTheme, &framesPanel, "BackButton", "Back", kit::at({0, 0}, {50, 30}, {84, 44}), menu(&FindingTextBlink::BackFromPanel));
  struct FrameEntry {
    const char* object;  // named in the purchase message
    // The name given to BuyFrame::Selection. For the first frame it is spelled differently from
    // the object name, and the picture name follows this spelling. They are separate strings, so
    // correcting one alone would break the match.
    const char* key;
    const char* art;
    int coins, trophies;
    // The BuyFrame method that the entry's Buy button calls; there is one for each frame, so a new
    // row needs a method of its own.
    void (frontend::BuyFrame::*open)();
  };
  const FrameEntry entries[3] = {
      {"Wooden", "Wodden", "frame_Wodden", 500, 20, &frontend::BuyFrame::Wodden},
      {"Rocky", "Rocky", "frame_Rocky", 1500, 60, &frontend::BuyFrame::Rocky},
      {"Golden", "Golden", "frame_Golden", 3000, 120, &frontend::BuyFrame::Golden},
  };
  for (int i = 0; i < 3; ++i) {
    const FrameEntry& f = entries[i];
    GameObject& entry = kit::box(app, &framesPanel, f.object, {});
    // Upright, the entries lie under each other at -120, 8 and 136, with 12 px between heights of
    // 116. Turned, they lie side by side at -200, 0 and 200, with 10 px between widths of 190.
    layout->add(entry, kit::centered({0, -120.0f + 128.0f * i}, {320, 116}), kit::centered({-200.0f + 200.0f * i, 14}, {190, 164}));
    entry.addImage("panel");
    frontend::price& cost = entry.addComponent<frontend::price>();
    // The price component and the printed label further down read the same row, so the amount
    // shown and the amount stored cannot drift apart.
    cost.CoinPrice = f.coins;
    cost.WinsPrice = f.trophies;
    // The table is local to this method, while the handlers run long after it has returned. The
    // key here and the method pointer below are therefore copied out before they are captured.
    const std::string key = f.key;
    entry.addButton().interactable = false;  // until bought
    entry.button()->addListener(on<frontend::BuyFrame>(*shopHost, [key](frontend::BuyFrame& b) { b.Selection(key); }));
    // Children 0 and 1 are the locked look, 2 the chosen mark. Upright the entry is a row,
    // turned a column.
    GameObject& shade = kit::box(app, &entry, "LockShade", Transform::stretch());  // [0]
    // A black layer at a quarter of full strength over the entry. It also carries the prices as
    // its child, so hiding the shade hides them as well.
    shade.addImage("").color = engine::Color::rgb(0, 0, 0, 0.25f);
    auto open = f.open;
    GameObject& buyButton = kit::button(app, kTheme, &entry, "BuyButton", "Buy", {},
                                        on<frontend::BuyFrame>(*shopHost, [open](frontend::BuyFrame& b) { (b.*open)(); }));  // [1]
    layout->add(buyButton, kit::at({1, 1}, {-56, -32}, {90, 44}), kit::at({0.5f, 1}, {0, -30}, {100, 44}));
    GameObject& mark = chosenMark(app, entry, kit::at({1, 0}, {-22, 22}, {32, 32}));  // [2]
    mark.setActive(false);
    GameObject& preview = kit::picture(app, &entry, "Preview", f.art, {});  // [3]
    layout->add(preview, kit::at({0, 0.5f}, {54, 0}, {80, 80}), kit::at({0.5f, 0}, {0, 62}, {56, 56}));
    GameObject& title = kit::label(app, &entry, "Title", std::string(f.object) + " frame", 17, {}, kTheme.ink);  // [4]
    layout->add(title, kit::at({0.5f, 0}, {40, 28}, {200, 24}), kit::at({0.5f, 0}, {0, 22}, {180, 24}));
    // The prices belong to the locked look: a bought frame no longer shows them.
    GameObject& prices = kit::label(app, &shade, "Prices",
                               std::to_string(f.coins) + " coins or " + std::to_string(f.trophies) + " trophies", 13, {},
                               kTheme.ink);  // [5]
    layout->add(prices, kit::at({0.5f, 0}, {40, 54}, {200, 20}), kit::at({0.5f, 1}, {0, -64}, {180, 18}));
    // Stored by table position; BuyFrame receives the array in this order.
    frames[static_cast<std::size_t>(i)] = ObjectRef(&entry);
  }
  framesPanel.setActive(false);
}

// Builds the purchase dialog and the message that follows it. The pay buttons pass no frame along,
// so BuyFrame has to know which one is meant from the Buy button that was pressed before.
void MenuBuilder::framePurchase() {
  // The purchase panel: its first child's first child holds the two price texts.
  GameObject& buy = kit::backdrop(app, kTheme, root, "PanelToBuy");
  GameObject& buyCard = kit::card(app, kTheme, &buy, "Card", {300, 280}, {0, -20});
  GameObject& row = kit::box(app, &buyCard, "PriceRow", kit::at({0.5f, 0}, {0, 80}, {260, 40}));
  // The two price texts are made before the icons, which keeps them at positions 0 and 1 of the
  // row although the coin stands further left.
  GameObject& coinPrice = kit::label(app, &row, "CoinPrice", "", 20, kit::centered({-60, 0}, {70, 30}), kTheme.ink);
  GameObject& trophyPrice = kit::label(app, &row, "TrophyPrice", "", 20, kit::centered({80, 0}, {70, 30}), kTheme.ink);
  coinPrice.text()->bold = trophyPrice.text()->bold = true;
  kit::picture(app, &row, "CoinIcon", "coin", kit::centered({-110, 0}, {28, 28}));
  kit::picture(app, &row, "TrophyIcon", "trophy", kit::centered({30, 0}, {28, 28}));
  // The title stands above the price row but is made after it, because the row has to be the
  // card's first child.
  kit::label(app, &buyCard, "Title", "Buy this frame", 20, kit::at({0.5f, 0}, {0, 34}, {260, 28}), kTheme.ink);
  kit::button(app, kTheme, &buyCard, "PayCoinsButton", "Pay with coins", kit::centered({0, 10}, {220, 48}),
              on<frontend::BuyFrame>(*shopHost, [](frontend::BuyFrame& b) { b.Buy(); }));
  kit::button(app, kTheme, &buyCard, "PayTrophiesButton", "Pay with trophies", kit::centered({0, 64}, {220, 48}),
              on<frontend::BuyFrame>(*shopHost, [](frontend::BuyFrame& b) { b.BuyWithTrophies(); }));
  kit::button(app, kTheme, &buyCard, "BackButton", "Back", kit::at({0.5f, 1}, {0, -30}, {120, 44}),
              on<frontend::BuyFrame>(*shopHost, [](frontend::BuyFrame& b) { b.BackFromThisPanel(); }));
  panelToBuy = ObjectRef(&buy);

  GameObject& after = kit::backdrop(app, kTheme, root, "PanelAfterBuy");
  GameObject& afterCard = kit::card(app, kTheme, &after, "Card", {290, 190});
  kit::label(app, &afterCard, "Message", "", 18, kit::at({0.5f, 0}, {0, 60}, {260, 60}), kTheme.ink);
  kit::button(app, kTheme, &afterCard, "OkButton", "OK", kit::at({0.5f, 1}, {0, -38}, {120, 48}),
              on<frontend::BuyFrame>(*shopHost, [](frontend::BuyFrame& b) { b.OKAfterBuy(); }));
  panelAfterBuy = ObjectRef(&after);
}

// Gathers the dialogs that can appear over the screens: name change, free coins, message, rating,
// daily bonus and the multiplayer introduction. Several are read through fixed child positions, so
// creation order inside a card does not follow the order on the screen.
void MenuBuilder::prompts() {
  // The name change panel: its first child's second child is the field's hint.
  GameObject& rename = kit::backdrop(app, kTheme, root, "InputFieldPanel");
  GameObject& box = kit::card(app, kTheme, &rename, "NameBox", {300, 240});
  GameObject& field = kit::box(app, &box, "NewNameField", kit::at({0.5f, 0}, {0, 90}, {240, 48}));
  field.addImage("button").color = engine::Color::rgb(255, 250, 235);
  // The input field stops the typing at the same length constant that the name code exports, so
  // the two limits cannot differ.
  field.addInputField().characterLimit = static_cast<int>(frontend::MaxPlayerNameLength);
  field.inputField()->placeholder = "New name";
  // Submitting from the keyboard and pressing Save lead to the same method.
  field.inputField()->onSubmit = on<frontend::Tutorial>(*tutorialHost, [](frontend::Tutorial& t) { t.ChangeName(); });
  // Drawn above the field, at 40 against 90, but made after it so that it stays the second child.
  GameObject& hint = kit::label(app, &box, "Hint", "Type your new name", 15, kit::at({0.5f, 0}, {0, 40}, {260, 24}), kTheme.ink);
  kit::button(app, kTheme, &box, "SaveButton", "Save", kit::at({0.5f, 1}, {-66, -40}, {120, 50}),
              on<frontend::Tutorial>(*tutorialHost, [](frontend::Tutorial& t) { t.ChangeName(); }));
  // Only hides the panel; the tutorial component is not told, and the typed text goes nowhere.
  kit::button(app, kTheme, &box, "CancelButton", "Cancel", kit::at({0.5f, 1}, {66, -40}, {120, 50}), kit::showing(rename, false));
  inputFieldPanel = ObjectRef(&rename);
  newNameField = ObjectRef(&field);
  nameHint = ObjectRef(&hint);

  // The free coins panel: over the seat choosers, since the refusal of an entry opens it.
  GameObject& gift = kit::backdrop(app, kTheme, root, "GiftPanel");
  GameObject& giftCard = kit::card(app, kTheme, &gift, "Card", {300, 250});
  kit::picture(app, &giftCard, "Coin", "coin", kit::at({0.5f, 0}, {0, 50}, {56, 56}));
  kit::label(app, &giftCard, "Message", "Watch a short video and get 100 coins.", 17, kit::at({0.5f, 0}, {0, 110}, {260, 44}), kTheme.ink);
  kit::button(app, kTheme, &giftCard, "WatchButton", "Watch", kit::at({0.5f, 1}, {-66, -40}, {120, 50}),
              on<services::OtherObject>(*adsHost, [](services::OtherObject& o) { o.ShowRewardedVideo(); }));
  kit::button(app, kTheme, &giftCard, "CloseButton", "Close", kit::at({0.5f, 1}, {66, -40}, {120, 50}),
              on<services::OtherObject>(*adsHost, [](services::OtherObject& o) { o.BackAdPanel(); }));
  giftPanel = ObjectRef(&gift);

  // The message panel: its first child carries the text (on the card itself).
  GameObject& message = kit::backdrop(app, kTheme, root, "NotEnoughMoney");
  // The card object itself is named Message and gets the text, so no label is needed inside it. It
  // must stay the first child, which is why both buttons hang on the backdrop after it.
  GameObject& text = kit::card(app, kTheme, &message, "Message", {300, 200});
  text.addText("", 19).color = kTheme.ink;
  text.text()->bold = true;
  GameObject& ok = kit::button(app, kTheme, &message, "OkButton", "OK", kit::centered({0, 60}, {120, 48}), menu(&FindingTextBlink::CloseNotEnoughMoney));
  // Short of coins, the way to free coins is offered there and then.
  frontend::FreeCoinsOffer& offer = message.addComponent<frontend::FreeCoinsOffer>();
  GameObject& freeCoins = kit::button(app, kTheme, &message, "FreeCoinsButton", "Free coins", kit::centered({62, 60}, {136, 48}),
                                      on<frontend::FreeCoinsOffer>(message, [](frontend::FreeCoinsOffer& o) { o.TakeOffer(); }));
  // At these places the two buttons would overlap: OK spans -60 to 60 and the offer -6 to 130. The
  // offer therefore starts hidden, and its component is given the OK button as well as the message
  // and the offer itself.
  freeCoins.setActive(false);
  offer.Message = ObjectRef(&text);
  offer.Offer = ObjectRef(&freeCoins);
  offer.Ok = ObjectRef(&ok);
  fields->NotEnoughMoney = ObjectRef(&message);

  GameObject& rate = kit::backdrop(app, kTheme, root, "RateUsPanel");
  GameObject& rateCard = kit::card(app, kTheme, &rate, "Card", {300, 300});
  kit::label(app, &rateCard, "Message", "Enjoying Pilorin? A rating helps other families find it.", 17,
        kit::at({0.5f, 0}, {0, 60}, {260, 70}), kTheme.ink);
  kit::button(app, kTheme, &rateCard, "RateNowButton", "Rate now", kit::centered({0, 10}, {200, 48}), menu(&FindingTextBlink::RateUsNow));
  kit::button(app, kTheme, &rateCard, "LaterButton", "Later", kit::centered({-56, 76}, {104, 44}), menu(&FindingTextBlink::Later));
  kit::button(app, kTheme, &rateCard, "NeverButton", "Never", kit::centered({56, 76}, {104, 44}), menu(&FindingTextBlink::Never));
  fields->Rateus = ObjectRef(&rate);

  // The daily bonus: its first child's first child is the reward.
  GameObject& bonus = kit::backdrop(app, kTheme, root, "DailyBonusPanel");
  GameObject& bonusCard = kit::card(app, kTheme, &bonus, "Card", {280, 220});
  // Made before the title and the note to be the card's first child.
  GameObject& reward = kit::box(app, &bonusCard, "Reward", kit::centered({0, 10}, {200, 60}));
  kit::picture(app, &reward, "Coin", "coin", kit::centered({-50, 0}, {48, 48}));
  kit::label(app, &reward, "Amount", "+100", 28, kit::centered({30, 0}, {100, 40}), kTheme.ink).text()->bold = true;
  kit::label(app, &bonusCard, "Title", "Daily bonus", 22, kit::at({0.5f, 0}, {0, 36}, {240, 30}), kTheme.ink).text()->bold = true;
  kit::label(app, &bonusCard, "Note", "Come back tomorrow for more", 14, kit::at({0.5f, 1}, {0, -30}, {240, 20}), kTheme.ink);
  fields->DailyBonusPanel = ObjectRef(&bonus);

  // The first multiplayer visit: closing its first child makes the multiplayer buttons usable.
  // On the play screen, where the multiplayer buttons are: it shows on the first visit there,
  // never over the menu's other screens or the tutorial.
  GameObject& intro = kit::backdrop(app, kTheme, fields->PlayGameCanvas.get(), "MultiplayerIntro");
  GameObject& introCard = kit::card(app, kTheme, &intro, "Intro", {300, 250});
  kit::label(app, &introCard, "Title", "Play with people", 21, kit::at({0.5f, 0}, {0, 36}, {260, 30}), kTheme.ink).text()->bold = true;
  kit::label(app, &introCard, "Message", "Play online, or make a room and share its number with friends.", 16,
        kit::at({0.5f, 0}, {0, 100}, {260, 70}), kTheme.ink);
  // Hides the card and not the backdrop around it. The closed first child is the sign that the
  // introduction has been read, so hiding the backdrop instead would leave the sign unset.
  kit::button(app, kTheme, &introCard, "OkButton", "OK", kit::at({0.5f, 1}, {0, -40}, {120, 48}), kit::showing(introCard, false));
  fields->MuliplayerFirstScene = ObjectRef(&intro);
}

// A hint card on the screen it belongs to: it shows only with that screen, lies under every
// dialog, and lets taps through everywhere but its own button.
GameObject& MenuBuilder::hintCard(GameObject& screen, const char* name, const char* text, const Transform& portrait,
                                  const Transform& landscape) {
  GameObject& card = kit::box(app, &screen, name, {});
  layout->add(card, portrait, landscape);
  card.addImage("panel").takesTaps = false;
  // The text is 30 px narrower than the upright card, 290 on a card of 320, and keeps that width
  // when turned. Callers whose turned card is narrower or lower place this child again, and they
  // find it as child 0, so it has to be made first.
  kit::label(app, &card, "Text", text, 16, kit::at({0.5f, 0}, {0, 30}, {portrait.size.x - 30, 44}), kTheme.ink);
  card.setActive(false);
  return card;
}

// A pointer at a control, beside it; it takes no taps.
GameObject& MenuBuilder::pointer(GameObject& screen, const char* name, float rotation, const Transform& portrait,
                                 const Transform& landscape) {
  // The picture points to the right at a rotation of 0; -90 makes it point up.
  GameObject& arrow = kit::picture(app, &screen, name, "icon_play", {});
  layout->add(arrow, portrait, landscape);
  arrow.transform().rotation = rotation;
  arrow.image()->takesTaps = false;
  arrow.setActive(false);
  return arrow;
}

// Places each step's hint on the screen where the step happens, so the main screen, the shop and
// the avatar screen must have been built: their references are dereferenced right away. The hints,
// pointers and marks start hidden. Which of them shows, and when, is up to the Tutorial component.
void MenuBuilder::tutorialLayer() {
  GameObject& mainScreen = *fields->MainMenuCanvas;
  GameObject& shopPanel = *fields->ShopPanel;
  GameObject& avatarScreen = *fields->AchievmentCanvas;
  auto withRotation = [](Transform t, float degrees) {
    // Changes its own copy of the transform, so it can be used inside an argument list.
    t.rotation = degrees;
    return t;
  };

  // Step 0, on the main screen where the logo is: no control lies under it.
  GameObject& one = hintCard(mainScreen, "TutorialShop", "Welcome to Pilorin! Open the shop to see what your coins can buy.",
                             kit::centered({0, -190}, {320, 126}), kit::centered({-150, 0}, {290, 150}));
  // The same action as the shop button in the top bar, so the step can be done with either one.
  kit::button(app, kTheme, &one, "OpenShopButton", "Open the shop", kit::at({0.5f, 1}, {0, -30}, {180, 44}), menu(&FindingTextBlink::OpenShop));
  // Points up at the shop button of the top bar.
  GameObject& oneArrow = pointer(mainScreen, "TutorialShopArrow", -90, kit::at({1, 0}, {-36, 30}, {30, 30}),
                                 kit::at({1, 0}, {-36, 30}, {30, 30}));

  // Step 1, in the shop below its tiles. Its button takes the player to the avatar screen
  // with nothing left open over it.
  GameObject& two = hintCard(shopPanel, "TutorialAvatars", "Now pick a face for your seat.", kit::at({0.5f, 1}, {0, -116}, {320, 100}),
                             kit::at({0.5f, 1}, {0, -92}, {380, 76}));
  // The handler outlives the builder, so it holds references to the two hosts. It tests each one,
  // and the component on it, before use, and a missing one is skipped.
  ObjectRef menuRef(menuHost);
  ObjectRef shopRef(shopHost);
  // Turned, the card is a low strip: the words on the left, the button on the right.
  layout->add(*two.child(0), kit::at({0.5f, 0}, {0, 30}, {290, 44}), kit::at({0, 0.5f}, {118, 0}, {210, 60}));
  GameObject& twoButton = kit::button(app, kTheme, &two, "AvatarsButton", "Avatars", {}, [menuRef, shopRef] {
    if (shopRef)
      if (auto* b = shopRef->getComponent<frontend::BuyFrame>()) b->closeDialogs();
    if (menuRef)
      if (auto* m = menuRef->getComponent<FindingTextBlink>()) {
        // The order goes from the top down: purchase dialogs were closed first, then the frames
        // panel, then the shop, and only then does the avatar screen open. Opening it earlier
        // would leave panels lying over it.
        m->BackFromPanel();
        m->CloseShop();
        m->AchievementButton();
      }
  });
  layout->add(twoButton, kit::at({0.5f, 1}, {0, -30}, {160, 44}), kit::at({1, 0.5f}, {-92, 0}, {150, 44}));
  GameObject& twoMark = kit::picture(app, &two, "TutorialAvatarsMark", "trophy", kit::at({0, 0}, {22, 22}, {30, 30}));
  twoMark.image()->takesTaps = false;
  twoMark.setActive(false);
  // On the main screen, left of the Avatars button (the shop closed before the step was done).
  GameObject& twoArrow = pointer(mainScreen, "TutorialAvatarsArrow", 0, kit::centered({-136, 2}, {30, 30}),
                                 withRotation(kit::centered({22, -50}, {30, 30}), 0));

  // Step 2, on the avatar screen: upright between the note and the grid, turned in the top
  // right corner (the bottom edge belongs to the house banner).
  GameObject& three = hintCard(avatarScreen, "TutorialChoose", "Tap a free avatar to wear it.", kit::at({0.5f, 0}, {0, 144}, {320, 72}),
                               kit::at({1, 0}, {-92, 38}, {176, 60}));
  // The words beside the check mark on the card's left.
  layout->add(*three.child(0), kit::centered({14, 0}, {270, 64}), kit::centered({14, 0}, {136, 56}));
  GameObject& threeMark = kit::picture(app, &three, "TutorialChooseMark", "icon_check", kit::at({0, 0.5f}, {22, 0}, {26, 26}));
  threeMark.image()->takesTaps = false;
  threeMark.setActive(false);

  // Step 3: the closing panel, a dialog of its own over the main screen.
  GameObject& done = kit::backdrop(app, kTheme, root, "TutorialDone");
  // This one grows, from 0.8 to full size. The state is started here at build time and not through
  // its trigger.
  pulse(done, {"Show"}, 0.8f).play("Show");
  GameObject& doneCard = kit::card(app, kTheme, &done, "Card", {300, 230});
  kit::label(app, &doneCard, "Title", "You're all set!", 22, kit::at({0.5f, 0}, {0, 40}, {260, 30}), kTheme.ink).text()->bold = true;
  kit::label(app, &doneCard, "Message", "Win matches for coins and trophies, then dress up your table.", 16,
        kit::at({0.5f, 0}, {0, 96}, {260, 60}), kTheme.ink);
  // Closes only the card; the backdrop, which is what the tutorial component receives as
  // AnimatedPanel, is not touched by this button.
  kit::button(app, kTheme, &doneCard, "GoButton", "Let's go", kit::at({0.5f, 1}, {0, -38}, {150, 48}), kit::showing(doneCard, false));

  // The positions are a private agreement with components(), which unpacks them by number. They do
  // not follow the creation order: the check mark of step 2 comes last, after the closing panel,
  // so both places must be changed together.
  tutorial[0] = ObjectRef(&one);
  tutorial[1] = ObjectRef(&oneArrow);
  tutorial[2] = ObjectRef(&two);
  tutorial[3] = ObjectRef(&twoArrow);
  tutorial[4] = ObjectRef(&twoMark);
  tutorial[5] = ObjectRef(&three);
  tutorial[6] = ObjectRef(&done);
  tutorial[7] = ObjectRef(&threeMark);
}

// Yes goes to the menu's exit method, while No merely hides the dialog. It needs mainScreen() to
// have run, since it attaches itself to the quit button made there.
void MenuBuilder::quitQuestion() {
  GameObject& sure = kit::backdrop(app, kTheme, root, "ReallySure");
  GameObject& sureCard = kit::card(app, kTheme, &sure, "Card", {280, 190});
  kit::label(app, &sureCard, "Message", "Leave the game?", 20, kit::at({0.5f, 0}, {0, 56}, {240, 30}), kTheme.ink).text()->bold = true;
  kit::button(app, kTheme, &sureCard, "YesButton", "Yes", kit::at({0.5f, 1}, {-60, -40}, {104, 48}), menu(&FindingTextBlink::ExitButton));
  kit::button(app, kTheme, &sureCard, "NoButton", "No", kit::at({0.5f, 1}, {60, -40}, {104, 48}), kit::showing(sure, false));
  fields->ReallySure = ObjectRef(&sure);
  // The main screen's quit control asks first.
  if (GameObject* quit = fields->ExitButton1ForTable.get()) quit->button()->addListener(kit::showing(sure, true));
}

void MenuBuilder::components() {
  // The per-frame order is the creation order: the menu (made in build()), then ads, shop,
  // avatars and the tutorial. The daily check reads the tutorial's 99 either way round.

  services::OtherObject& ads = adsHost->addComponent<services::OtherObject>();
  // Shares the menu's host but is added after the ads component, which puts it behind that one in
  // the creation order.
  menuHost->addComponent<frontend::StorePage>();
  ads.Image = coinPicture;
  ads.GiftPanel = giftPanel;
  // The first load: the menu asks for its ads once it has started.
  ObjectRef adsRef(adsHost);
  // Loading the ad is put off until the scene starts, because at this point the menu is still
  // being put together. The lambda holds a reference and looks the component up when it runs, so a
  // host that is gone by then is simply passed over.
  adsHost->addComponent<RunAtStart>([adsRef] {
    if (adsRef)
      if (auto* o = adsRef->getComponent<services::OtherObject>()) o->LoadAd();
  });

  frontend::BuyFrame& shopLogic = shopHost->addComponent<frontend::BuyFrame>();
  // Copies of the references, so the builder can go away afterwards. The three screens behind them
  // have to exist by now, or the component would be given empty references.
  shopLogic.Frames = frames;
  shopLogic.PanelToBuy = panelToBuy;
  shopLogic.PanelAfterBuy = panelAfterBuy;

  // Goes on the grid itself, because the avatar entries are its children and their listeners look
  // for the component there.
  avatarGrid->addComponent<frontend::AvatarSelection>();

  frontend::Tutorial& t = tutorialHost->addComponent<frontend::Tutorial>();
  // Unpacks the array in the order in which tutorialLayer() filled it.
  t.OnlyOnePanel = tutorial[0];
  t.OnlyOneCallout = tutorial[1];
  t.OnlySecondPanel = tutorial[2];
  t.OnlySecondCallout = tutorial[3];
  t.second = tutorial[4];
  t.OnlyThirdPanel = tutorial[5];
  t.AnimatedPanel = tutorial[6];
  t.third = tutorial[7];
  // The name dialog from prompts(). The tutorial component gets it because it handles both the
  // request to open the dialog and the saving of the name.
  t.InputFieldPanel = inputFieldPanel;
  t.Text = newNameField;
  t.PlaceHolder = nameHint;
}

// Runs the steps in the one order that satisfies them all. The canvas supplies `root` and
// `layout`, the hosts and the menu component must precede the first screen, the tutorial needs
// three finished screens, the introduction needs the play screen, and the quit question needs the
// main screen.
void MenuBuilder::build() {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  GameObject& canvasRoot = canvas(app, layout);
  root = &canvasRoot;
  kit::picture(app, root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  // The logic objects come first so buttons can name them; they draw nothing.
  menuHost = &kit::box(app, root, "Menu", kit::centered({0, 0}, {0, 0}));
  adsHost = &kit::box(app, root, "Ads", kit::centered({0, 0}, {0, 0}));
  shopHost = &kit::box(app, root, "Shop", kit::centered({0, 0}, {0, 0}));
  tutorialHost = &kit::box(app, root, "Tutorial", kit::centered({0, 0}, {0, 0}));
  lobbyHost = &kit::box(app, root, "Lobby", kit::centered({0, 0}, {0, 0}));
  // The menu component is added before the other logic because every screen method writes its
  // references straight into it.
  fields = &menuHost->addComponent<FindingTextBlink>();

  topBar();
  mainScreen();
  playScreen();
  avatarScreen();
  settingsScreen();
  shop();
  framesShop();
  framePurchase();
  friendsPanels();
  // The tutorial's banners under the prompts: the multiplayer introduction of a first visit
  // comes first. The quit question over everything.
  tutorialLayer();
  prompts();
  quitQuestion();
  // Has to be last: it copies the references gathered on the way, and one copied before its screen
  // was built would stay empty.
  components();
}

}  // namespace

void buildMainMenuScene(engine::App& app) {
  // The builder is a local and is gone when this returns; what it made belongs to the app's scene.
  MenuBuilder b(app);
  b.build();
}

}  // namespace scenes
