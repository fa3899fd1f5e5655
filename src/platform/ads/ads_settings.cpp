/*
 * Picks the advertising game id by an exact platform name: "android" gets one macro, everything
 * else, "Android" included, the other. The #ifndef guards let the build define either first.
 */
#include "platform/ads/ads_settings.h"

#ifndef PILORIN_ADS_GAME_ID_ANDROID
#define PILORIN_ADS_GAME_ID_ANDROID "android-game-id"
#endif
#ifndef PILORIN_ADS_GAME_ID_IOS
#define PILORIN_ADS_GAME_ID_IOS "ios-game-id"
#endif

namespace platform {

std::string_view adsGameIdAndroid() { return PILORIN_ADS_GAME_ID_ANDROID; }
std::string_view adsGameIdIos() { return PILORIN_ADS_GAME_ID_IOS; }

std::string_view adsGameIdFor(std::string_view platformKind) {
  return platformKind == "android" ? adsGameIdAndroid() : adsGameIdIos();
}

}  // namespace platform
