/*
 * Vets an address before the platform opens it: openUrl calls openCheckedUrl only when
 * isOpenableUrl agrees, and otherwise logs a shortened, printable copy. quit records the request,
 * then calls the platform's hook.
 */
#include "platform/device/device_services.h"

namespace platform {
namespace {

// Folds only text, so prefix must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != prefix[i]) return false;
  }
  return true;
}

// A refused address is outside text: shown cut short and with odd bytes replaced.
std::string printable(std::string_view text) {
  constexpr std::size_t shown = 100;
  std::string out;
  for (char ch : text.substr(0, shown)) {
    auto byte = static_cast<unsigned char>(ch);
    out += byte < 0x20 || byte >= 0x7f ? '?' : ch;
  }
  if (text.size() > shown) out += "...";
  return out;
}

}  // namespace

bool DeviceServices::isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > MaxUrlLength) return false;
  for (char ch : url) {
    auto byte = static_cast<unsigned char>(ch);
    // Spaces, control bytes, DEL and anything beyond ASCII are refused.
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  std::size_t schemeLength;
  if (startsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (startsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  std::string_view rest = url.substr(schemeLength);
  std::size_t hostEnd = rest.find_first_of("/?#");
  // The host must not be empty: a rest of "/a" finds its slash at 0 and fails, while "a" has no
  // delimiter and counts 1.
  return (hostEnd == std::string_view::npos ? rest.size() : hostEnd) > 0;
}

bool DeviceServices::openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    log("device: refused to open \"" + printable(url) +
        "\": only http and https addresses are opened");
    return false;
  }
  openCheckedUrl(url);
  return true;
}

void DeviceServices::quit() {
  // Set before the hook, so onQuit already sees the request.
  quitRequested_ = true;
  onQuit();
}

}  // namespace platform
