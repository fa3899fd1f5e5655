/*
 * Picks the cloth by number at start: colour 3 leaves only child 2 active, and a value outside 1
 * to 4 changes nothing.
 */
#include "frontend/select_table.h"

#include "kit/app_services.h"

namespace frontend {

void SelectTable::start() {
  const std::int32_t colour = kit::profileOf(app()).get(profile::TableColor);
  if (colour < 1 || colour > 4) return;
  for (std::size_t i = 0; i < 4; ++i)
    if (engine::GameObject* cloth = gameObject().child(i)) cloth->setActive(static_cast<std::int32_t>(i) + 1 == colour);
}

}  // namespace frontend
