#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "headless/driver.h"
#include "profile/keys.h"
#include "scenes/table_scene.h"
#include "services/sound_manager.h"
#include "table/ai_turn.h"
#include "table/buttons_script.h"
#include "table/cards_left_per_player.h"
#include "table/game_manager.h"
#include "table/plate.h"
#include "table/timer.h"
#include "table/trigger.h"
#include "table/turn_manager.h"

namespace tabletest {

constexpr float kDt = 0.05f;  // a whole number of frames in every wait of the table

struct RigOptions {
  RigOptions(int seats_ = 2, int nameGiven_ = 0, std::uint32_t seed_ = 11)  // NOLINT: {2} reads well
      : seats(seats_), nameGiven(nameGiven_), seed(seed_) {}
  int seats = 2;
  int nameGiven = 0;
  std::uint32_t seed = 11;
  std::int32_t coins = 500;
  std::string scene = scenes::kOfflineTableScene;
  std::vector<std::pair<std::string, std::int32_t>> ints;
  std::vector<std::pair<std::string, std::string>> strings;
};

inline headless::Setup setupFor(const RigOptions& o) {
  headless::Setup s;
  s.seed = o.seed;
  s.step = kDt;
  s.ints = {{"No", o.seats}, {"NameGiven", o.nameGiven}, {"Coins", o.coins}, {"YourWins", 7}};
  s.strings = {{"PlayerName", "Mira"}};
  for (const auto& kv : o.ints) s.ints.push_back(kv);
  for (const auto& kv : o.strings) s.strings.push_back(kv);
  return s;
}

// One offline table on a headless phone, opened and started: t0 is the game time of the
// table's first frame, the one that runs its start steps.
class Rig {
 public:
  explicit Rig(int seats = 2, int nameGiven = 0, std::uint32_t seed = 11) : Rig(RigOptions(seats, nameGiven, seed)) {}
  explicit Rig(const RigOptions& o) : d(setupFor(o)) {
    d.load(o.scene);
    d.frame();
    t0 = d.app().time();
  }

  headless::Driver d;
  double t0 = 0;

  engine::App& app() { return d.app(); }
  platform::MemoryPrefs& prefs() { return d.prefs(); }
  double since() { return app().time() - t0; }
  // Frames until `seconds` have passed since the table's first frame.
  void runTo(double seconds) {
    while (since() + 1e-6 < seconds) d.frame();
  }
  // Until the deal, and the frame after it, in which the put control first shows.
  void untilDealt() {
    ASSERT_TRUE(d.runUntil([this] { return gm().GAMESTARTED; }, 10));
    d.frame();
  }

  table::GameManager& gm() { return *d.component<table::GameManager>(); }
  table::TurnManager& turns() { return *d.component<table::TurnManager>(); }
  table::Trigger& pile() { return *d.component<table::Trigger>(); }
  table::Plate& plate() { return *d.component<table::Plate>(); }
  table::Buttons_Script& buttons() { return *d.component<table::Buttons_Script>(); }
  table::CardsLeftPerPlayer& counters() { return *d.component<table::CardsLeftPerPlayer>(); }
  table::Timer& timer() { return *d.component<table::Timer>(); }
  table::AITurn& ai(int k) { return *d.object("AI" + std::to_string(k))->getComponent<table::AITurn>(); }
  services::SoundManager& sound() { return *app().findComponent<services::SoundManager>(); }

  // The first card of the pack with this rank ("Q" gives "QS").
  engine::ObjectRef card(const std::string& rank) {
    for (const engine::ObjectRef& c : gm().cardsArray)
      if (c->tag() == rank) return c;
    ADD_FAILURE() << "no card of rank " << rank;
    return {};
  }
  // Replaces a seat's stack (before its first put) with cards of these ranks, and its counter.
  void hand(int seat, std::initializer_list<const char*> ranks) {
    std::vector<engine::ObjectRef> cards;
    for (const char* r : ranks) cards.push_back(card(r));
    if (seat == 0) {
      ASSERT_EQ(buttons().CardNo, 0);
      plate().PlayerCards = cards;
    } else {
      ASSERT_EQ(ai(seat).CardsNo, 0);
      ai(seat).PlayerCards = cards;
    }
    *counters().counter(seat) = static_cast<std::int32_t>(cards.size());
  }
  // A card already on the pile, as if `seat` had put it.
  void onPile(const std::string& seat, const std::string& rank) {
    pile().CardsNames.push_back(seat);
    pile().CardsTags.push_back(rank);
    pile().CardsSprite.push_back("card_" + rank + "S");
  }
  int turnHolder() {
    for (std::size_t k = 0; k < turns().playerGroup.size(); ++k)
      if (turns().playerGroup[k].isTurn) return static_cast<int>(k);
    return -1;
  }
  // A player's press of put, and the frame that delivers it.
  void pressPut() {
    ASSERT_TRUE(d.press("Put_Button")) << "the put control is not shown";
    d.frame();
  }
  // Presses put whenever it is the player's turn, closes capture banners, until `done` or
  // `seconds` of frames have passed.
  bool playUntil(const std::function<bool()>& done, double seconds) {
    engine::GameObject* put = d.object("Put_Button");
    engine::GameObject* banner = d.object("WinningPanel");
    return d.runUntil(
        [&] {
          if (done()) return true;
          if (banner->activeInHierarchy()) app().pressButton(banner->id());
          if (put->activeInHierarchy() && turns().playerGroup[0].isTurn) app().pressButton(put->id());
          return false;
        },
        seconds);
  }
  // One-shots of a clip so far.
  int shots(const std::string& clip) {
    int n = 0;
    for (const auto& e : d.audio().events)
      if (e.what == "oneShot" && e.clip == clip) ++n;
    return n;
  }
};

}  // namespace tabletest
