// The room table at every supported size, both ways round: each seat's speech bubbles lie on
// the screen and clear of the other seats, the middle card, this phone's hand and the controls;
// the turn and capture banners hold a long nickname inside; seats without a chosen avatar show faces of
// their own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "room_rig.h"
#include "scenes/fit_text.h"

namespace matchtest {
namespace {

struct Box {
  float left, top, right, bottom;
};

Box boxOf(const engine::DisplayNode& n) {
  const engine::Vec2 a = n.matrix.apply({0, 0}), b = n.matrix.apply({n.width, n.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1;
}

bool within(const engine::GameObject* o, const engine::GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

struct Size {
  float width, height;
};

class RoomAtAGlance : public ::testing::TestWithParam<Size> {
 protected:
  static headless::Setup setup() {
    headless::Setup s = RoomRig::withProfile();
    s.screen = {GetParam().width, GetParam().height, 2};
    return s;
  }
};

TEST_P(RoomAtAGlance, SpeechBubblesLieOnTheScreenClearOfSeatsPileHandAndControls) {
  for (int n : {2, 3, 4, 5}) {
    SCOPED_TRACE(std::to_string(n) + " phones");
    RoomRig rig(n, setup());
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    rig.phones.run(0.5);
    // Every phone says something: each seat shows a bubble on every phone.
    for (int i = 0; i < n; ++i) rig.turns(i).FunctionForButton("Well played!");
    rig.phones.run(0.5);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE("phone " + std::to_string(i));
      headless::Driver& d = rig.phone(i);
      const engine::DisplayList& list = d.app().buildDisplayList();
      std::vector<const engine::DisplayNode*> bubbles;
      for (const engine::DisplayNode* node : list.nodes) {
        const engine::GameObject* o = d.app().objectById(node->id);
        const engine::GameObject* holder = o ? o->parent() : nullptr;  // the bubble's drawn panel
        if (holder && o->name() == "Panel" && (holder->name() == "MyBubble" || holder->name() == "Bubble"))
          bubbles.push_back(node);
      }
      ASSERT_EQ(bubbles.size(), static_cast<std::size_t>(n)) << "one bubble per seat";
      for (const engine::DisplayNode* b : bubbles) {
        const engine::GameObject* mine = d.app().objectById(b->id);
        const engine::GameObject* seat = mine->parent()->parent();
        const Box at = boxOf(*b);
        EXPECT_GE(at.left, -0.5f);
        EXPECT_GE(at.top, -0.5f) << "the top seat's bubble off the screen";
        EXPECT_LE(at.right, GetParam().width + 0.5f);
        EXPECT_LE(at.bottom, GetParam().height + 0.5f);
        for (const engine::DisplayNode* other : list.nodes) {
          const engine::GameObject* o = d.app().objectById(other->id);
          if (!o || within(o, seat) || within(seat, o)) continue;  // its own seat, what holds it
          const bool guarded = o->name() == "MiddleCard" || o->name() == "CurrentPlayerCard" ||
                               o->name() == "TurnBox" || (other->kinds & engine::kNodeButton) != 0 ||
                               (o->compareTag("Player") && o != seat);
          if (!guarded || (other->kinds & engine::kNodeButton && boxOf(*other).right - boxOf(*other).left >= GetParam().width - 1))
            continue;  // not guarded, or a shade over the whole screen
          if (!o->activeInHierarchy()) continue;
          EXPECT_FALSE(overlap(at, boxOf(*other))) << seat->name() << "'s bubble covers " << o->name();
        }
      }
    }
  }
}

TEST_P(RoomAtAGlance, TheTurnAndCaptureBannersHoldALongNickname) {
  RoomRig rig(2, setup());
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phones.run(0.5);
  headless::Driver& d = rig.phone(1);
  engine::GameObject* label = d.object("TurnLabel");
  ASSERT_NE(label, nullptr);
  label->text()->text = "Maximilian Alexander's\nTurn";  // as the turn display writes it
  d.frame();
  const engine::Text& t = *label->text();
  const float width = d.object("TurnBox")->transform().size.x;
  const std::string first = t.text.substr(0, t.text.find('\n'));
  EXPECT_LE(scenes::FitText::widthAtOne(first, t.bold) * t.fontSize, width + 0.01f) << t.text;
  EXPECT_EQ(first.substr(first.size() - 2), "'s");
  EXPECT_EQ(t.text.substr(t.text.find('\n')), "\nTurn");

  // The capture banner's line too.
  engine::GameObject* banner = d.object("CaptureBanner");
  engine::GameObject* who = d.object("CaptureBanner/WinningPanel/WhoWonText");
  ASSERT_NE(who, nullptr);
  banner->setActive(true);
  who->text()->text = "Maximilian Alexander Won 32 Cards";
  d.frame();
  EXPECT_LE(scenes::FitText::widthAtOne(who->text()->text, true) * who->text()->fontSize, who->transform().size.x + 0.01f)
      << who->text()->text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoomAtAGlance,
                         ::testing::Values(Size{360, 640}, Size{390, 844}, Size{640, 360}, Size{844, 390},
                                           Size{1280, 720}, Size{720, 1280}, Size{1024, 768}, Size{768, 1024},
                                           Size{1920, 1080}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                  std::to_string(static_cast<int>(i.param.height));
                         });

// Nobody chose an avatar: every seat shows a face of its own, on every phone.
TEST(RoomSeats, SeatsWithoutAChosenAvatarShowDistinctFaces) {
  RoomRig rig(5);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  for (int i = 0; i < 5; ++i) {
    std::set<std::string> faces;
    for (int k = 0; k < 5; ++k) {
      room::GamePlay* s = rig.seat(i, room::seatIdOfIndex(k));
      ASSERT_NE(s, nullptr);
      for (engine::GameObject* a : s->AvatarList->children())
        if (a->activeSelf()) faces.insert(a->name());
    }
    EXPECT_EQ(faces.size(), 5u) << "phone " << i;
  }
}

}  // namespace
}  // namespace matchtest
