// Frame cost of an offline table in play, and whole matches per wall second.
#include <benchmark/benchmark.h>

#include "app/sim/match_runner.h"
#include "headless/driver.h"
#include "profile/keys.h"
#include "scenes/table_scene.h"
#include "table/cards_left_per_player.h"
#include "table/game_manager.h"
#include "table/timer.h"
#include "table/turn_manager.h"

namespace {

// A five-seat table played by a player who puts whenever the turn comes, at a phone's 60
// frames per second; a new table is dealt (outside the timing) whenever a match ends.
class Table {
 public:
  explicit Table(std::uint32_t seed) : d_(setup(seed)) { open(); }

  void frame() {
    d_.frame();
    if (banner_->activeInHierarchy()) d_.app().pressButton(banner_->id());
    if (put_->activeInHierarchy() && turns_->playerGroup[0].isTurn) d_.app().pressButton(put_->id());
  }
  bool over() const { return !counters_->i || stop_->activeInHierarchy(); }
  // Deals and plays on for `seconds`, so the pile, stacks and pictures are those of a match in play.
  void open(double seconds = 40) {
    d_.load(scenes::kOfflineTableScene);
    counters_ = d_.component<table::CardsLeftPerPlayer>();
    turns_ = d_.component<table::TurnManager>();
    put_ = d_.object("Put_Button");
    banner_ = d_.object("WinningPanel");
    stop_ = d_.object("GameOverThings");
    const int frames = static_cast<int>(seconds * 60);
    for (int k = 0; k < frames && !over(); ++k) frame();
    if (over()) open(seconds / 2);
  }

 private:
  static headless::Setup setup(std::uint32_t seed) {
    headless::Setup s;
    s.seed = seed;
    s.ints = {{std::string(profile::keys::No), 5}, {std::string(profile::keys::Coins), 1000}};
    s.recordAudio = false;
    s.keepLogs = false;
    return s;
  }
  headless::Driver d_;
  table::CardsLeftPerPlayer* counters_ = nullptr;
  table::TurnManager* turns_ = nullptr;
  engine::GameObject* put_ = nullptr;
  engine::GameObject* banner_ = nullptr;
  engine::GameObject* stop_ = nullptr;
};

void BM_FiveSeatTableFrame(benchmark::State& state) {
  Table table(3);
  long reopened = 0;
  for (auto _ : state) {
    table.frame();
    if (table.over()) {
      state.PauseTiming();
      table.open();
      ++reopened;
      state.ResumeTiming();
    }
  }
  state.counters["tables"] = static_cast<double>(reopened + 1);
}
BENCHMARK(BM_FiveSeatTableFrame)->Unit(benchmark::kMicrosecond);

// What pilorin-sim does per match: a fresh deal and a whole match at its default 0.05 s step.
void BM_SimMatch(benchmark::State& state) {
  sim::Options o;
  o.seats = static_cast<int>(state.range(0));
  o.seed = 1;
  sim::MatchRunner runner(o);
  long frames = 0;
  for (auto _ : state) {
    const sim::MatchResult r = runner.play();
    frames += r.frames;
    benchmark::DoNotOptimize(r.puts);
  }
  state.SetItemsProcessed(state.iterations());  // items/s = matches per wall second
  state.counters["frames/match"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SimMatch)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
