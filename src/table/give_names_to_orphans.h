#pragma once
#include <array>
#include <string>

#include "platform/engine/app.h"

namespace table {

// The pool of first names the computer seats carry in the simulated online mode. In the
// scenes "1VS1".."1VS4" it also draws the names of seats 1..k when the scene starts. It sits
// on the table's view and sets how far the view stands from the table by the screen's height.
class GiveNamesToOrphans : public engine::Component {
 public:
  float size1 = 0, size2 = 0;
  std::array<std::string, 100> text;  // 0..48 female, 49..99 male first names
  // The view's distance from the table: -6.5 on screens under 15 inches tall, -8.0 on taller
  // ones. The view draws the table at NearDistance / |viewDistance| of its size.
  float viewDistance = NearDistance;
  static constexpr float NearDistance = -6.5f, FarDistance = -8.0f;
  static constexpr float TallScreenInches = 15;
  static constexpr float CssPixelsPerInch = 96;  // the CSS inch: the screen's density scales both sides

  GiveNamesToOrphans();
  void start() override;

  // One draw: a position from 0 to 98, so the last entry is never drawn.
  const std::string& draw(engine::App& app) const;

 private:
  void standBack();
};

}  // namespace table
