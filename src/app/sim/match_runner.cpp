/*
 * Plays an offline match by stepping a headless driver and reading the game's own objects after
 * each frame. play loads the table scene, looks up what it watches, then loops until the match
 * ends or the frame limit is reached. Captures are inferred from changes between frames, while the
 * other totals are read from the components at the end.
 */
#include "app/sim/match_runner.h"

#include "profile/keys.h"
#include "scenes/table_scene.h"
#include "table/buttons_script.h"
#include "table/cards_left_per_player.h"
#include "table/timer.h"
#include "table/trigger.h"
#include "table/turn_manager.h"

namespace sim {

namespace {
headless::Setup setupFor(const Options& o) {
  headless::Setup s;
  s.seed = o.seed;
  s.step = o.step;
  s.ints = {{std::string(profile::keys::No), o.seats}, {std::string(profile::keys::NameGiven), 0},
            {std::string(profile::keys::Coins), 1000}};
  s.strings = {{std::string(profile::keys::PlayerName), "Sim"}};
  s.recordAudio = false;
  s.keepLogs = false;
  return s;
}
}  // namespace

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Won: return "won";
    case Outcome::Lost: return "lost";
    case Outcome::Stopped: return "stopped";
    case Outcome::Unfinished: break;
  }
  return "unfinished";
}

MatchRunner::MatchRunner(const Options& options) : options_(options), driver_(setupFor(options)) {}

MatchResult MatchRunner::play() {
  headless::Driver& d = driver_;
  // The load comes before the lookups, which are repeated for each match so that the pointers
  // belong to the scene just loaded.
  d.load(scenes::kOfflineTableScene);
  engine::App& app = d.app();
  auto* counters = d.component<table::CardsLeftPerPlayer>();
  auto* pile = d.component<table::Trigger>();
  auto* buttons = d.component<table::Buttons_Script>();
  auto* turns = d.component<table::TurnManager>();
  engine::GameObject* putButton = d.object("Put_Button");
  engine::GameObject* banner = d.object("WinningPanel");
  engine::GameObject* timeOut = d.object("GameOverThings");
  engine::GameObject* winPart = d.object("Panel1");

  MatchResult r;
  const double start = app.time();
  // 36000 s at 0.05 s per frame allows about 720000 frames; a fraction is dropped.
  const long limit = static_cast<long>(options_.maxSeconds / options_.step);
  std::size_t pileBefore = 0;
  for (long f = 0; f < limit; ++f) {
    d.frame();
    ++r.frames;
    // A pile that shrinks from two or more cards counts as one capture: 5 to 0 counts, 1 to 0 does
    // not.
    if (pile->CardsTags.size() < pileBefore && pileBefore >= 2) ++r.captures;
    pileBefore = pile->CardsTags.size();
    // Tested before the time-out, so a match that meets both conditions in one frame counts as won
    // or lost.
    if (!counters->i) {
      r.outcome = winPart->activeInHierarchy() ? Outcome::Won : Outcome::Lost;
      break;
    }
    if (timeOut->activeInHierarchy()) {
      r.outcome = Outcome::Stopped;
      break;
    }
    if (banner->activeInHierarchy()) app.pressButton(banner->id());  // the player closes it
    if (!options_.idle && putButton->activeInHierarchy() && turns->playerGroup[0].isTurn)
      app.pressButton(putButton->id());
  }
  r.puts = static_cast<long>(pile->CardsSprite.size());
  r.playerPuts = buttons->CardNo;
  // The counter is reported less one, so a value of 3 means two captures.
  r.playerCaptures = pile->winnings - 1;
  r.gameSeconds = app.time() - start;
  return r;
}

}  // namespace sim
