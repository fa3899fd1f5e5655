#pragma once
#include <string_view>

namespace platform {

// The advertising service's game identifiers, supplied by the build (PILORIN_ADS_GAME_ID_ANDROID
// and PILORIN_ADS_GAME_ID_IOS).
std::string_view adsGameIdAndroid();
std::string_view adsGameIdIos();

// The identifier for the platform the game runs on: Android's on "android", iOS's elsewhere.
std::string_view adsGameIdFor(std::string_view platformKind);

}  // namespace platform
