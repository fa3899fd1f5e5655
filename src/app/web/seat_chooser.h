#pragma once
#include "platform/engine/app.h"

namespace webapp {

// The page's first screen until the main menu exists, and the menu the tables lead back to:
// the player picks how many seats the offline table has (2 to 5: the player and one to four
// computer seats). Unlike the menu it takes no entry fee.
class SeatChooser : public engine::Component {
 public:
  static constexpr int kMinSeats = 2;
  static constexpr int kMaxSeats = 5;

  // Hands the seat count to the table through the profile and opens the table.
  void choose(int seats);
};

// Builds the "Chooser" scene: background, title and one button per seat count.
void buildChooserScene(engine::App& app);

}  // namespace webapp
