/*
 * Detects a capture on the middle pile and carries it out. Each update first copies the stacks
 * into top-first lists, which the comparison, GameOver and the sequences read. On a match GameOver
 * credits the winning seat, starts the banner and the animation, and raises one winner flag. The
 * same update then sees that flag and empties the pile, so the order of these steps matters.
 */
#include "table/trigger.h"

#include <cctype>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/ai_turn.h"
#include "table/game_manager.h"
#include "table/plate.h"

namespace table {

namespace {
constexpr const char* kWinnerTriggers[5] = {"Player", "AI", "AI2", "AI3", "AI4"};
constexpr std::string_view kNameKeys[5] = {"", profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};

// 1..4 for "AI1".."AI4", else 0.
int aiSeat(const std::string& name) {
  // The whole name has to match: "AI2" gives 2, while "AI" and "AI5" give 0.
  if (name.size() == 3 && name[0] == 'A' && name[1] == 'I' && name[2] >= '1' && name[2] <= '4')
    return name[2] - '0';
  return 0;
}
}  // namespace

void Trigger::start() {
  CardShow = engine::ObjectRef(app().findWithTag("MiddleCard"));
  soundManager = kit::soundOf(app());
  app().publish<Trigger>(this);
  if (engine::GameObject* panel = WinningPanel.get())
    if (engine::GameObject* text = panel->child(0)) Whowon = engine::ObjectRef(text);
}

void Trigger::update() {
  // The stacks grow at the back, so reading them in reverse puts the newest card at index 0: names
  // pushed as Player, AI1 become AI1, Player.
  s.assign(CardsNames.rbegin(), CardsNames.rend());
  h.assign(CardsTags.rbegin(), CardsTags.rend());
  sprites.assign(CardsSprite.rbegin(), CardsSprite.rend());

  // One refresh per frame while the clock runs. While it stands still, every refresh started
  // would wake in the same frame; one of them does the same, and a long pause no longer piles
  // up waiting refreshes.
  if (!sprites.empty() && app().time() != lastRefreshStart_) {
    lastRefreshStart_ = app().time();
    startQuietSequence(enumerator());  // shows the pile's top card, already shown unless a card landed
  }

  if (h.size() >= 2 && h[0] == h[1]) {
    // Stored before GameOver() because the banner text in WHOWON reads the number back from the
    // profile.
    kit::profileOf(app()).set(profile::Winning, static_cast<std::int32_t>(s.size()));
    GameOver();
  }

  // Clearing the tags stops the same pair from matching again on the next frame. The pictures in
  // CardsSprite stay, so the middle card still has one to show. The computer seats' branches below
  // work the same way, but do not count in `winnings`.
  if (PlayerWon) {
    winnings += 1;
    CardsNames.clear();
    CardsTags.clear();
    resetWinner("Player");
    PlayerWon = false;
  }
  if (OpponentWon) {
    CardsTags.clear();
    CardsNames.clear();
    resetWinner("AI");
    OpponentWon = false;
  }
  if (OpponentWon2) {
    CardsTags.clear();
    CardsNames.clear();
    resetWinner("AI2");
    OpponentWon2 = false;
  }
  if (OpponentWon3) {
    CardsTags.clear();
    CardsNames.clear();
    resetWinner("AI3");
    OpponentWon3 = false;
  }
  if (OpponentWon4) {
    CardsTags.clear();
    CardsNames.clear();
    resetWinner("AI4");
    OpponentWon4 = false;
  }
}

void Trigger::resetWinner(const char* trigger) {
  if (engine::GameObject* o = CardsForWinner.get())
    if (o->animator()) o->animator()->resetTrigger(trigger);
}

void Trigger::GameOver() {
  if (!Instance || s.empty()) return;
  const std::int32_t n = Instance->PlayersConnected;
  const std::string& top = s[0];
  // Taken while the pile is still full, since update() clears it after this method returns. A pile
  // of 6 credits 6 cards.
  const auto count = static_cast<std::int32_t>(CardsTags.size());

  int capturer = -1;  // 0 the player, 1..4 the computer seats
  // With two seats, a top card that is not the player's belongs to AI1 whatever its name. With
  // more, the name has to be a seat in play: for n = 3, "AI2" gives 2, but "AI3" exceeds n - 1 and
  // leaves -1, so nothing is captured.
  if (n >= 2 && n <= 5) {
    if (top == Player)
      capturer = 0;
    else if (n == 2)
      capturer = 1;
    else if (const int seat = aiSeat(top); seat >= 1 && seat <= n - 1)
      capturer = seat;
  }
  if (capturer < 0) return;

  if (capturer == 0) {
    if (Plate* plate = Instance->Players ? Instance->Players->getComponent<Plate>() : nullptr) {
      // Plate::update sees isDO and calls go(), which reads WonCards, so both have to be set
      // together.
      plate->WonCards = count;
      plate->isDO = true;
    }
  } else if (engine::GameObject* seat = Instance->AIs[static_cast<std::size_t>(capturer - 1)].get()) {
    if (AITurn* ai = seat->getComponent<AITurn>()) ai->WonCards = count;
  }
  if (soundManager) soundManager->PlayCheerSound();
  startSequence(WHOWON());
  // Update tests these flags right after this call, so the pile is emptied in the same frame as
  // the capture.
  switch (capturer) {
    case 0: PlayerWon = true; break;
    case 1: OpponentWon = true; break;
    case 2: OpponentWon2 = true; break;
    case 3: OpponentWon3 = true; break;
    case 4: OpponentWon4 = true; break;
  }
  startSequence(CardsGivingAnimation(0, kWinnerTriggers[capturer]));
}

engine::Sequence Trigger::WHOWON() {
  engine::GameObject* panel = WinningPanel.get();
  if (panel) kit::setShown(panel->parent(), true);
  const std::string& top = s[0];
  const std::string won = std::to_string(kit::profileOf(app()).get(profile::Winning));
  std::string text;
  if (top == "Player") {
    text = "YOU WON " + won + " CARDS";
  } else if (const int seat = aiSeat(top)) {
    if (kit::profileOf(app()).get(profile::NameGiven) == 1) {
      std::string name = app().service<platform::PrefsStore>()->getString(kNameKeys[seat]);
      // toupper() is undefined for negative values other than EOF, hence the cast to unsigned
      // char. A stored name Kaia and 6 cards give "KAIA WON 6 CARDS".
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      text = name + " WON " + won + " CARDS";
    } else {
      text = top + " WON " + won + " CARDS";
    }
  } else {
    co_return;
  }
  kit::setText(Whowon.get(), text);
  // The clock stands still from here until CloseIt::TurnOff sets the scale back to 1.
  app().setTimeScale(0);
  co_return;
}

engine::Sequence Trigger::CardsGivingAnimation(float, std::string Winner) {
  co_await engine::wait(0);
  engine::GameObject* o = CardsForWinner.get();
  kit::setShown(o, true);
  kit::fire(o, Winner);
  // This second runs on the game clock, so while the banner holds the clock at 0 the object stays
  // shown.
  co_await engine::wait(1);
  kit::setShown(CardsForWinner.get(), false);
}

engine::Sequence Trigger::enumerator() {
  co_await engine::wait(0.5);
  engine::GameObject* middle = CardShow.get();
  // Read after the wait, so the picture shown is the newest one at that moment, not the one on top
  // when the refresh started. An empty list has no index 0 and ends the refresh.
  if (!middle || !middle->image() || sprites.empty()) co_return;
  kit::setPicture(middle, sprites[0]);
  middle->image()->enabled = true;
}

}  // namespace table
