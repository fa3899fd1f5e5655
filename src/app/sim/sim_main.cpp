// Plays whole offline matches headless and prints what happened.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/match_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sim::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "pilorin-sim: %s\n%s", error.c_str(), sim::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(sim::usage(), stdout);
    return 0;
  }

  sim::MatchRunner runner(*options);
  long wins = 0, losses = 0, stops = 0, unfinished = 0, frames = 0;
  double gameSeconds = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  for (long m = 1; m <= options->matches; ++m) {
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
  const double played = static_cast<double>(options->matches);
  std::printf("summary: %ld matches, %d seats%s, seed %u, step %.3f s\n", options->matches, options->seats,
              options->idle ? ", idle player" : "", options->seed, static_cast<double>(options->step));
  std::printf("  wins %ld  losses %ld  time-out stops %ld  unfinished %ld\n", wins, losses, stops, unfinished);
  std::printf("  mean match length %.1f game s  (%ld frames in all)\n", gameSeconds / played, frames);
  std::printf("  %.3f s wall, %.1f matches per wall second, %.2f us per frame\n", wall, played / wall,
              frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0.0);
  return 0;
}
