/*
 * Each update reads the wins and the chosen avatar from the profile and repaints the grid from
 * them. The two setters write only the profile, so a new choice gets its mark at the next update.
 */
#include "frontend/avatar_selection.h"

#include "frontend/name.h"
#include "kit/app_services.h"

namespace frontend {

void AvatarSelection::update() {
  profile::Profile p = kit::profileOf(app());
  const std::int32_t wins = p.get(profile::YourWins);
  engine::GameObject& grid = gameObject();
  // With 15 wins, entries 2 and 3 open (10 and 15 needed) and entry 4 stays as it was (25).
  for (std::size_t i = 2; i < WinsNeeded.size(); ++i) {
    engine::GameObject* entry = grid.child(i);
    if (!entry || wins < WinsNeeded[i]) continue;
    if (entry->button()) entry->button()->interactable = true;
    for (std::size_t c : {2u, 4u, 5u})
      if (engine::GameObject* look = entry->child(c)) look->setActive(false);
  }
  const std::string chosen = p.get(profile::SelectedAvatar);
  for (std::size_t i = 0; i < grid.childCount(); ++i) {
    engine::GameObject* entry = grid.child(i);
    const Name* n = entry->getComponent<Name>();
    if (engine::GameObject* mark = entry->child(3)) mark->setActive(n && n->TheName == chosen);
  }
}

void AvatarSelection::SelectedAvatar(const std::string& name) { kit::profileOf(app()).set(profile::SelectedAvatar, name); }

void AvatarSelection::SelectedAvatarIndex(std::int32_t index) {
  profile::Profile p = kit::profileOf(app());
  // Moves on only from step 2, so a later choice cannot rewind the tutorial.
  if (p.get(profile::Tutorial) == 2) p.set(profile::Tutorial, 3);
  p.set(profile::AvatarIndex, index);
}

}  // namespace frontend
