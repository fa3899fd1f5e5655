/*
 * Turns a page address's query string into PageOptions, one '&'-separated pair at a time. Numbers
 * pass through a strict range-checked reader; a rejected value leaves its field as it was and adds
 * a line to problems, with the value shortened and made printable for the log. Unknown keys are
 * skipped silently, and percent escapes are not decoded.
 */
#include "platform/web/page_options.h"

#include <charconv>

namespace platform::web {

namespace {

// A decimal whole number with nothing around it, within [lo, hi].
template <class T>
std::optional<T> number(std::string_view text, T lo, T hi) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes neither leading spaces nor a plus sign, and the end test refuses leftovers:
  // "5x" yields 5 but stops before the x. 4294967296 for a 32-bit seed comes back as an error
  // instead of wrapping.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

std::string shown(std::string_view value) {
  // Echo at most a short prefix of what came from the address into the log.
  constexpr std::size_t kShown = 24;
  std::string out(value.substr(0, kShown));
  // Each byte outside printable ASCII becomes '?', so a UTF-8 character cut at the 24th byte
  // leaves no broken half in the log.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  if (value.size() > kShown) out += "...";
  return out;
}

}  // namespace

PageOptions PageOptions::parse(std::string_view query) {
  PageOptions options;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // After the last pair query becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    // When a key repeats, its last valid value wins: speed=5&speed=99 keeps 5 and reports 99.
    if (key == "speed") {
      if (auto v = number<int>(value, kMinSpeed, kMaxSpeed)) {
        options.speed = *v;
      } else {
        options.problems.push_back("page option speed=" + shown(value) +
                                   " ignored: it takes a whole number from 1 to 20");
      }
    } else if (key == "seed") {
      if (auto v = number<std::uint32_t>(value, 0, UINT32_MAX)) {
        options.seed = *v;
      } else {
        options.problems.push_back("page option seed=" + shown(value) +
                                   " ignored: it takes a whole number from 0 to 4294967295");
      }
    } else if (key == "room") {
      const bool digits = !value.empty() && value.size() <= 5 &&
                          value.find_first_not_of("0123456789") == std::string_view::npos;
      if (digits) {
        // Kept as text, so leading zeros survive: 00042 stays 00042.
        options.room = std::string(value);
      } else {
        options.problems.push_back("page option room=" + shown(value) + " ignored: it takes a room number of up to 5 digits");
      }
    } else if (key == "chooser") {
      if (value == "1" || value == "0") {
        options.chooser = value == "1";
      } else {
        options.problems.push_back("page option chooser=" + shown(value) + " ignored: it takes 1 or 0");
      }
    }
  }
  return options;
}

}  // namespace platform::web
