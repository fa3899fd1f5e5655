#pragma once
#include <array>
#include <string_view>

#include "profile/profile_key.h"

// Every key of the profile store. The names are stored on players' phones: never change one.
namespace profile::keys {

// Player and economy
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Trophies = "Trophies";
inline constexpr std::string_view YourWins = "YourWins";

// Hand-over to the next table
inline constexpr std::string_view No = "No";
inline constexpr std::string_view NameGiven = "NameGiven";
inline constexpr std::string_view AI1name = "AI1name";
inline constexpr std::string_view AI2name = "AI2name";
inline constexpr std::string_view AI3name = "AI3name";
inline constexpr std::string_view AI4name = "AI4name";
inline constexpr std::string_view PlayerScene = "PlayerScene";

// Purchases and looks
inline constexpr std::string_view Wodden = "Wodden";
inline constexpr std::string_view Rocky = "Rocky";
inline constexpr std::string_view Golden = "Golden";
inline constexpr std::string_view SelectedFrame = "SelectedFrame";
inline constexpr std::string_view SelectedAvatar = "SelectedAvatar";
inline constexpr std::string_view AvatarIndex = "AvatarIndex";
inline constexpr std::string_view TableColor = "TableColor";

// Sound
inline constexpr std::string_view Volume = "volume";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Mute = "Mute";

// Progress and prompts
inline constexpr std::string_view Tutorial = "Tutorial";
inline constexpr std::string_view RateUs = "RateUs";
inline constexpr std::string_view LastDay = "LastDay";
inline constexpr std::string_view MultiplayerSeen = "MultiplayerSeen";
inline constexpr std::string_view HostLeft = "HostLeft";
// 1 while the menu owes the player the refusal of a table's restart that lacked the coins.
inline constexpr std::string_view RestartRefused = "RestartRefused";
inline constexpr std::string_view Winning = "Winning";

}  // namespace profile::keys

// The same keys with their types, for Profile.
namespace profile {

// Player and economy
inline constexpr StringKey PlayerName{keys::PlayerName};
inline constexpr IntKey Coins{keys::Coins};
inline constexpr IntKey Trophies{keys::Trophies};
inline constexpr IntKey YourWins{keys::YourWins};

// Hand-over to the next table
inline constexpr IntKey No{keys::No};
inline constexpr IntKey NameGiven{keys::NameGiven};
inline constexpr StringKey AI1name{keys::AI1name};
inline constexpr StringKey AI2name{keys::AI2name};
inline constexpr StringKey AI3name{keys::AI3name};
inline constexpr StringKey AI4name{keys::AI4name};
inline constexpr IntKey PlayerScene{keys::PlayerScene};

// Purchases and looks
inline constexpr StringKey Wodden{keys::Wodden};
inline constexpr StringKey Rocky{keys::Rocky};
inline constexpr StringKey Golden{keys::Golden};
inline constexpr StringKey SelectedFrame{keys::SelectedFrame};
inline constexpr StringKey SelectedAvatar{keys::SelectedAvatar};
inline constexpr IntKey AvatarIndex{keys::AvatarIndex};
inline constexpr IntKey TableColor{keys::TableColor};

// Sound
inline constexpr IntKey Volume{keys::Volume};
inline constexpr IntKey Sound{keys::Sound};
inline constexpr IntKey Mute{keys::Mute};

// Progress and prompts
inline constexpr IntKey Tutorial{keys::Tutorial};
inline constexpr IntKey RateUs{keys::RateUs};
inline constexpr StringKey LastDay{keys::LastDay};
inline constexpr IntKey MultiplayerSeen{keys::MultiplayerSeen};
inline constexpr IntKey HostLeft{keys::HostLeft};
inline constexpr IntKey RestartRefused{keys::RestartRefused};
inline constexpr IntKey Winning{keys::Winning};

struct KeyInfo {
  std::string_view name;
  KeyType type;
};

template <class Value>
constexpr KeyInfo infoOf(Key<Value> key) {
  return {key.name, typeOf(key)};
}

// All keys in the order above, for tools that list a profile.
inline constexpr std::array<KeyInfo, 28> AllKeys = {
    // Player and economy
    infoOf(PlayerName), infoOf(Coins), infoOf(Trophies), infoOf(YourWins),
    // Hand-over to the next table
    infoOf(No), infoOf(NameGiven), infoOf(AI1name), infoOf(AI2name), infoOf(AI3name),
    infoOf(AI4name), infoOf(PlayerScene),
    // Purchases and looks
    infoOf(Wodden), infoOf(Rocky), infoOf(Golden), infoOf(SelectedFrame), infoOf(SelectedAvatar),
    infoOf(AvatarIndex), infoOf(TableColor),
    // Sound
    infoOf(Volume), infoOf(Sound), infoOf(Mute),
    // Progress and prompts
    infoOf(Tutorial), infoOf(RateUs), infoOf(LastDay), infoOf(MultiplayerSeen), infoOf(HostLeft),
    infoOf(RestartRefused), infoOf(Winning),
};

}  // namespace profile
