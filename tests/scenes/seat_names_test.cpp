// Long names stay on the offline table's seat plates: they shrink, then end in "…", and never
// grow wider than the plate, upright or sideways.
#include "scenes/fit_text.h"
#include "table_rig.h"

namespace tabletest {
namespace {

TEST(SeatNames, SixteenCharacterNamesFitThePlayersAndTheComputerSeatsPlates) {
  const std::string longName = "Juniper the Brav";
  for (engine::Vec2 screen : {engine::Vec2{360, 640}, engine::Vec2{1280, 720}}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    RigOptions o(5);
    o.strings = {{"PlayerName", longName}};
    headless::Setup s = setupFor(o);
    s.screen = {screen.x, screen.y, 2};
    headless::Driver d(s);
    d.load(scenes::kOfflineTableScene);
    ASSERT_TRUE(d.runUntil([&] { return d.shown("Put_Button"); }, 15));
    // A drawn opponent's name as long as the player's.
    for (int k = 1; k <= 4; ++k) d.object("AI" + std::to_string(k) + "/Info/Badge/Plaque/Name")->text()->text = longName;
    d.frame();
    auto check = [&](const std::string& path) {
      SCOPED_TRACE(path);
      engine::GameObject* label = d.object(path);
      ASSERT_NE(label, nullptr);
      const engine::Text& t = *label->text();
      const float plate = label->parent()->parent()->transform().size.x;  // Name → Plaque → Badge
      EXPECT_EQ(t.text.find('\n'), std::string::npos);
      EXPECT_LE(scenes::FitText::widthAtOne(t.text, t.bold) * t.fontSize, plate)
          << "\"" << t.text << "\" at " << t.fontSize;
      EXPECT_GE(t.fontSize, 11.0f) << "still readable on a phone";
      EXPECT_EQ(t.text.rfind("Juniper", 0), 0u) << "the name's start stays: " << t.text;
    };
    check("Player/Info/Badge/Plaque/Name");
    for (int k = 1; k <= 4; ++k) check("AI" + std::to_string(k) + "/Info/Badge/Plaque/Name");
  }
}

}  // namespace
}  // namespace tabletest
