/*
 * Turns the command line into Options, or into an error text and no result. parseOptions walks the
 * arguments once from left to right and stops at the first bad one; when an option is repeated,
 * the last value stays. Numbers go through wholeNumber or realNumber, which accept a text only if
 * all of it parses and it lies within the limits. Those limits also appear in the error messages
 * and in usage, so a change has to be made in all three places.
 */
#include "app/sim/sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

bool wholeNumber(const std::string& text, long long low, long long high, long long& out) {
  // 20 characters hold the longest long long, a minus sign and 19 digits.
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The end test refuses trailing text: "5x" stops at the x. It also refuses "abc", where nothing
  // is read and end stays at the start. out is written only after all the tests pass.
  if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high) return false;
  out = v;
  return true;
}

bool realNumber(const std::string& text, double low, double high, double& out) {
  if (text.empty() || text.size() > 32) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also reads "nan" and "inf". NaN compares false with both limits and would pass them, so
  // isfinite has to catch it.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

const char* usage() {
  return "usage: pilorin-sim [--seats 2..5] [--matches N] [--seed S] [--idle] [--step SECONDS]\n"
         "                   [--max-seconds SECONDS] [--quiet]\n"
         "       pilorin-sim --room [--phones 2..5] [--matches N] [--seed S] [--idle] ...\n"
         "Plays whole offline matches without a screen and prints one line per match and a summary.\n"
         "  --room           friends-room matches: headless phones in one room of an in-process service\n"
         "  --phones N       phones in the room, 2 to 5 (default 2)\n"
         "  --seats N        seats at the table, the player included (default 5)\n"
         "  --matches N      matches to play, 1 to 1000000 (default 10)\n"
         "  --seed S         random seed, 0 to 4294967295 (default 1)\n"
         "  --idle           the player never presses: the countdown puts, and time-outs end the match\n"
         "                   (in a room: no phone presses, the turn timers put for everyone)\n"
         "  --step SECONDS   frame time, 0.001 to 0.1 (default 0.05)\n"
         "  --max-seconds S  game seconds after which a match is given up (default 36000)\n"
         "  --quiet          print the summary only\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Takes the next argument and moves k onto it, so the loop goes on after the value. A
    // following option is taken as the value too: in "--seed --idle" the number check then fails
    // on "--idle".
    auto value = [&](std::string& out) {
      if (k + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++k];
      return true;
    };
    std::string v;
    long long n = 0;
    double d = 0;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so later arguments are still checked.
      o.help = true;
    } else if (a == "--idle") {
      o.idle = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--room") {
      o.room = true;
    } else if (a == "--phones") {
      if (!value(v)) return std::nullopt;
      // The upper limit matches the five player names the room runner has.
      if (!wholeNumber(v, 2, 5, n)) {
        error = "--phones needs a whole number from 2 to 5, not '" + v + "'";
        return std::nullopt;
      }
      o.phones = static_cast<int>(n);
    } else if (a == "--seats") {
      if (!value(v)) return std::nullopt;
      if (!wholeNumber(v, 2, 5, n)) {
        error = "--seats needs a whole number from 2 to 5, not '" + v + "'";
        return std::nullopt;
      }
      o.seats = static_cast<int>(n);
    } else if (a == "--matches") {
      if (!value(v)) return std::nullopt;
      // At least one match is required because the summaries divide by this count.
      if (!wholeNumber(v, 1, 1000000, n)) {
        error = "--matches needs a whole number from 1 to 1000000, not '" + v + "'";
        return std::nullopt;
      }
      o.matches = static_cast<long>(n);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The top value is the largest 32-bit unsigned number, so the cast below loses nothing.
      if (!wholeNumber(v, 0, 4294967295LL, n)) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--step") {
      if (!value(v)) return std::nullopt;
      // The lower limit keeps the step above zero, as the offline runner divides by it to get its
      // frame limit.
      if (!realNumber(v, 0.001, 0.1, d)) {
        error = "--step needs a number of seconds from 0.001 to 0.1, not '" + v + "'";
        return std::nullopt;
      }
      o.step = static_cast<float>(d);
    } else if (a == "--max-seconds") {
      if (!value(v)) return std::nullopt;
      if (!realNumber(v, 1, 1e7, d)) {
        error = "--max-seconds needs a number of seconds from 1 to 10000000, not '" + v + "'";
        return std::nullopt;
      }
      o.maxSeconds = d;
    } else {
      // Plain words without dashes end here as well, since no positional arguments are taken.
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace sim
