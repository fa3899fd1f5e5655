/*
 * Builds the animator states and picture sets that the seats and the pile are put together from.
 * Nothing plays by itself here: a flight waits until its state is entered, a pop until its trigger
 * is set. Picture sets are created whole and hidden, apart from the first cloth, and the returned
 * references keep the order of creation.
 */
#include "scenes/table_kit.h"

namespace scenes::table_kit {

using engine::TweenKind;
using kit::centered;
using kit::state;

namespace {

// These strings are used three ways: as the tag cards are matched by, in the object's name and in
// its picture's name. "10" has two characters, so "10H" has three.
constexpr const char* kRanks[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
constexpr const char* kSuits[4] = {"S", "H", "D", "C"};

}  // namespace

// `delta` is an offset from the object's own resting place, not a target position: callers pass
// destination minus start.
engine::AnimState flight(std::string name, float seconds, std::string next, Vec2 delta) {
  return state(std::move(name), seconds, std::move(next), TweenKind::Move, {0, 0}, delta);
}

// Layer 0 moves the card and the second layer sets its opacity. Both use the same state names and
// lengths, so started together they stay in step; a change to one layer must be made in the other.
void addFlight(GameObject& card, const std::string& flyState, float flySeconds, float restSeconds, Vec2 delta) {
  engine::Animator& a = card.addAnimator();
  a.addState(state("Idle", 0));
  a.addState(flight(flyState, flySeconds, "Landed", delta));
  // Starts and ends at `delta`, which holds the card at its destination while it is still visible.
  a.addState(state("Landed", restSeconds, "Idle", TweenKind::Move, delta, delta));
  const int fade = a.addLayer();
  // Opacity 0 at rest keeps the card unseen at its starting place between flights.
  a.addState(state("Idle", 0, {}, TweenKind::Fade, {0, 0}, {0, 0}), fade);
  a.addState(state(flyState, flySeconds, "Landed", TweenKind::Fade, {1, 0}, {1, 0}), fade);
  a.addState(state("Landed", restSeconds, "Idle", TweenKind::Fade, {1, 0}, {1, 0}), fade);
}

void addPop(GameObject& o, const std::string& trigger, float from, float seconds) {
  engine::Animator& a = o.addAnimator();
  a.addState(state("Idle", 0));
  // The scale starts at `from` and settles at 1, so 1.3 shrinks back to size and 0.85 grows to it.
  a.addState(state(trigger, seconds, "Idle", TweenKind::Scale, {from, from}, {1, 1}));
  kit::onTrigger(a, trigger, trigger);
}

std::vector<engine::ObjectRef> addAvatars(engine::App& app, GameObject& info, Vec2 at, float size, bool tagged) {
  std::vector<engine::ObjectRef> out;
  // Made first, so it lies under the pictures; 6 larger than they are, it shows as a rim of 3 all
  // round.
  kit::image(app, &info, "AvatarRing", "button_round", centered(at, {size + 6, size + 6})).image()->color =
      engine::Color::rgb(70, 86, 104);
  for (int k = 0; k < kAvatarCount; ++k) {
    GameObject& a = kit::image(app, &info, "avatar_" + std::to_string(k), "avatar_" + std::to_string(k),
                              centered(at, {size, size}));
    if (tagged) a.setTag("Avatar");
    a.setActive(false);
    out.emplace_back(&a);
  }
  return out;
}

std::vector<engine::ObjectRef> buildDeck(engine::App& app, GameObject* parent) {
  GameObject& deck = kit::box(app, parent, "Deck", centered({0, 0}, {64, 90}));
  std::vector<engine::ObjectRef> cards;
  // Suits are the outer loop, so a card's index is suit * 13 + rank: "10D" is 2 * 13 + 9 = 35.
  for (const char* suit : kSuits) {
    for (const char* rank : kRanks) {
      const std::string name = std::string(rank) + suit;
      GameObject& card = kit::image(app, &deck, name, "card_" + name, engine::Transform::stretch());
      card.setTag(rank);
      cards.emplace_back(&card);
    }
  }
  // The parent alone is switched off, which hides all the cards at once.
  deck.setActive(false);
  return cards;
}

GameObject& buildCloths(engine::App& app, GameObject* board, Vec2 size) {
  GameObject& look = kit::box(app, board, "TableLook", centered({0, 0}, size));
  for (int c = 0; c < 4; ++c)
    kit::image(app, &look, kCloths[c], kCloths[c], engine::Transform::stretch()).setActive(c == 0);
  return look;
}

}  // namespace scenes::table_kit
