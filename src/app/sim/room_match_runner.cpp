/*
 * Plays one friends-room match from gathering the phones to the end panel, and tallies it by
 * listening to the remote calls. A CallCounter hangs on each phone's client from before the match
 * starts until the run is over, and the result is read from those counters.
 */
#include "app/sim/room_match_runner.h"

#include <string>

#include "headless/put_pressers.h"
#include "headless/room_phones.h"
#include "room/multiplayer_turn_manager.h"
#include "room/play_with_friends_game_manager.h"

namespace sim {

namespace {

// What one phone heard: its own calls (a call to all runs on its sender inside the send),
// and, on the first phone, every put, capture and end message.
struct CallCounter : platform::RoomListener {
  int ownSeat = 0;
  bool watchesTheTable = false;
  long sent = 0, puts = 0, captures = 0;
  std::int32_t winner = 0;
  // Own calls are counted before the table check, so every phone gets a `sent` figure. The first
  // nonzero winner sticks; later end messages don't replace it.
  void onRpc(std::int32_t, const std::string& method, const platform::NetArgs& args, int sender) override {
    if (sender == ownSeat) ++sent;
    if (!watchesTheTable) return;
    if (method == "GoMiddle") ++puts;
    else if (method == "WinningPanelCoroutine") ++captures;
    else if (method == "GameOver" && winner == 0 && !args.empty())
      if (const auto* id = std::get_if<std::int32_t>(&args[0])) winner = *id;
  }
};

// The first `phones` names are used, so a room can have at most five.
const char* kNames[5] = {"Ann", "Bob", "Cem", "Dan", "Eve"};

}  // namespace

RoomMatchResult RoomMatchRunner::play(long match) {
  headless::Setup setup;
  // Matches lie 16 seeds apart: with seed 1, match 3 runs on 49.
  setup.seed = options_.seed + static_cast<std::uint32_t>(match) * 16u;
  setup.step = options_.step;
  setup.recordAudio = false;
  setup.keepLogs = false;
  headless::RoomPhones phones(options_.phones, setup, {kNames, kNames + options_.phones});
  RoomMatchResult r;
  // The defaults go back: winner 0, no frames and an empty callsSent.
  if (!phones.gather()) return r;
  // Sized once, because the clients keep pointers to the elements and growth would move them.
  std::vector<CallCounter> counters(static_cast<std::size_t>(options_.phones));
  for (int i = 0; i < options_.phones; ++i) {
    counters[static_cast<std::size_t>(i)].ownSeat = phones.client(i).localSeat();
    // One watcher is enough; summing over phones would count the same put several times.
    counters[static_cast<std::size_t>(i)].watchesTheTable = i == 0;
    phones.client(i).addListener(&counters[static_cast<std::size_t>(i)]);
  }
  phones.startMatch();
  const double start = phones.phone(0).app().time();

  // Each player presses a seeded moment (0.3 to 1.5 s) after its put button shows.
  headless::PutPressers players(options_.phones, setup.seed ^ 0x5eedu, 0.3f, 1.5f);
  phones.runUntil([&] {
    ++r.frames;
    if (!options_.idle) players.press(phones);
    return phones.allShown("GameOverPanel");
  }, options_.maxSeconds);
  r.gameSeconds = phones.phone(0).app().time() - start;
  for (int i = 0; i < options_.phones; ++i) {
    // The counters are destroyed before `phones`, so they are unhooked while both still exist.
    phones.client(i).removeListener(&counters[static_cast<std::size_t>(i)]);
    r.callsSent.push_back(counters[static_cast<std::size_t>(i)].sent);
  }
  r.puts = counters[0].puts;
  r.captures = counters[0].captures;
  // A match cut off by maxSeconds reports 0, even if an end message had already named a winner.
  r.winner = phones.allShown("GameOverPanel") ? counters[0].winner : 0;
  return r;
}

}  // namespace sim
