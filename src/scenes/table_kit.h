#pragma once
#include <string>
#include <vector>

#include "kit/builders.h"
#include "platform/engine/app.h"

// The pieces both card tables are made of: card flights and pops, a seat's avatar set, the
// pack of cards and the four cloths.
namespace scenes::table_kit {

using engine::GameObject;
using engine::Vec2;

inline constexpr int kAvatarCount = 12;
inline constexpr const char* kCloths[4] = {"cloth_blue", "cloth_yellow", "cloth_violet", "cloth_green"};

engine::AnimState flight(std::string name, float seconds, std::string next, Vec2 delta);
// A card image that flies by `delta` when its animator enters `flyState`, rests there for
// `restSeconds` and fades out; invisible in between.
void addFlight(GameObject& card, const std::string& flyState, float flySeconds, float restSeconds, Vec2 delta);
// A short scale pop on `trigger`.
void addPop(GameObject& o, const std::string& trigger, float from, float seconds);
// The avatar pictures of a seat, named "avatar_0".., all hidden, over a dark ring.
std::vector<engine::ObjectRef> addAvatars(engine::App& app, GameObject& info, Vec2 at, float size, bool tagged);
// The pack: 52 hidden cards under a "Deck" object, tagged by rank (the matching key) and named
// by rank and suit, in rank-major order per suit (S, H, D, C).
std::vector<engine::ObjectRef> buildDeck(engine::App& app, GameObject* parent);
// The four table cloths under "TableLook", the first one shown.
GameObject& buildCloths(engine::App& app, GameObject* board, Vec2 size);

}  // namespace scenes::table_kit
