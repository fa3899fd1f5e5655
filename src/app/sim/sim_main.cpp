// Plays whole offline matches headless and prints what happened.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/match_runner.h"
#include "app/sim/room_match_runner.h"

namespace {

// Plays the room matches and sums their results. A winner of 0 marks a match as unfinished, yet
// its puts, captures and seconds still enter the totals.
int playRooms(const sim::Options& options) {
  sim::RoomMatchRunner runner(options);
  long finished = 0, frames = 0, puts = 0, captures = 0;
  double gameSeconds = 0;
  std::vector<long> calls(static_cast<std::size_t>(options.phones), 0);
  // The steady clock is not moved by changes to the system time, so the difference is real elapsed
  // time.
  const auto wallStart = std::chrono::steady_clock::now();
  for (long m = 1; m <= options.matches; ++m) {
    const sim::RoomMatchResult r = runner.play(m);
    finished += r.winner != 0 ? 1 : 0;
    frames += r.frames;
    puts += r.puts;
    captures += r.captures;
    gameSeconds += r.gameSeconds;
    // A match whose phones failed to gather returns an empty list, so the loop is bounded by both
    // sizes.
    for (std::size_t i = 0; i < r.callsSent.size() && i < calls.size(); ++i) calls[i] += r.callsSent[i];
    if (!options.quiet) {
      // The seat number is the identifier's thousands: 2001 / 1000 prints as P2.
      const std::string winner = r.winner != 0 ? "P" + std::to_string(r.winner / 1000) : "none";
      std::printf("match %ld: winner %-4s  puts %ld  captures %ld  %.1f s\n", m, winner.c_str(), r.puts, r.captures,
                  r.gameSeconds);
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("summary: %ld room matches, %d phones%s, seed %u, step %.3f s\n", options.matches, options.phones,
              options.idle ? ", idle players" : "", options.seed, static_cast<double>(options.step));
  std::printf("  finished %ld  unfinished %ld  puts %ld  captures %ld\n", finished, options.matches - finished, puts,
              captures);
  std::printf("  mean match length %.1f game s  (%ld frames in all)\n", gameSeconds / static_cast<double>(options.matches),
              frames);
  std::printf("  calls sent per phone per game second:");
  // Each phone's calls are divided by the game seconds of all matches together: 600 calls over 300
  // s print 2.0. If no match got under way the seconds are 0, and the rate is printed as 0.
  for (std::size_t i = 0; i < calls.size(); ++i)
    std::printf(" P%zu %.1f", i + 1, gameSeconds > 0 ? static_cast<double>(calls[i]) / gameSeconds : 0.0);
  std::printf("\n  %.3f s wall\n", wall);
  return 0;
}

}  // namespace

// Returns 2 for bad options and 0 otherwise, even when matches stay unfinished, so a script has to
// read the summary to tell.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sim::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "pilorin-sim: %s\n%s", error.c_str(), sim::usage());
    return 2;
  }
  // Help is handled after parsing, so a bad option beside --help still ends in the error.
  if (options->help) {
    std::fputs(sim::usage(), stdout);
    return 0;
  }

  // Branches before MatchRunner exists, so room mode never builds the offline driver; --seats has
  // no effect there.
  if (options->room) return playRooms(*options);
  sim::MatchRunner runner(*options);
  long wins = 0, losses = 0, stops = 0, unfinished = 0, frames = 0;
  double gameSeconds = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  for (long m = 1; m <= options->matches; ++m) {
    // The seed is applied once, when the runner is built, so a later match depends on those before
    // it and cannot be replayed alone by its number. Room matches each derive their own seed
    // instead.
    const sim::MatchResult r = runner.play();
    switch (r.outcome) {
      case sim::Outcome::Won: ++wins; break;
      case sim::Outcome::Lost: ++losses; break;
      case sim::Outcome::Stopped: ++stops; break;
      case sim::Outcome::Unfinished: ++unfinished; break;
    }
    frames += r.frames;
    gameSeconds += r.gameSeconds;
    if (!options->quiet)
      std::printf("match %ld: %-10s puts %ld (yours %ld)  captures %ld (yours %ld)  %.1f s\n", m,
                  sim::outcomeName(r.outcome), r.puts, r.playerPuts, r.captures, r.playerCaptures, r.gameSeconds);
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // The parser refuses fewer than one match, so the divisions by this are sound.
  const double played = static_cast<double>(options->matches);
  std::printf("summary: %ld matches, %d seats%s, seed %u, step %.3f s\n", options->matches, options->seats,
              options->idle ? ", idle player" : "", options->seed, static_cast<double>(options->step));
  std::printf("  wins %ld  losses %ld  time-out stops %ld  unfinished %ld\n", wins, losses, stops, unfinished);
  std::printf("  mean match length %.1f game s  (%ld frames in all)\n", gameSeconds / played, frames);
  // Wall time covers scene loading as well as frames: 2 s over 1000000 frames prints 2.00 us per
  // frame.
  std::printf("  %.3f s wall, %.1f matches per wall second, %.2f us per frame\n", wall, played / wall,
              frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0.0);
  return 0;
}
