#pragma once
#include <array>
#include <string>

#include "platform/engine/app.h"

namespace table {

// The pool of first names the computer seats carry in the simulated online mode. In the
// scenes "1VS1".."1VS4" it also draws the names of seats 1..k when the scene starts.
class GiveNamesToOrphans : public engine::Component {
 public:
  float size1 = 0, size2 = 0;
  std::array<std::string, 100> text;  // 0..48 female, 49..99 male first names

  GiveNamesToOrphans();
  void start() override;

  // One draw: a position from 0 to 98, so the last entry is never drawn.
  const std::string& draw(engine::App& app) const;
};

}  // namespace table
