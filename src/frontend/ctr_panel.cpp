/*
 * Pages through panels by clicks or the arrow keys. start() gathers the pages, and each step hides
 * the old page, moves the index, shows the new page and refreshes the title and arrows.
 */
#include "frontend/ctr_panel.h"

namespace frontend {
namespace {

// Searches depth first in child order and skips inactive branches, so the title has to be the
// first active text under the object.
engine::GameObject* firstText(engine::GameObject& o) {
  for (engine::GameObject* c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (c->text()) return c;
    if (engine::GameObject* t = firstText(*c)) return t;
  }
  return nullptr;
}

}  // namespace

// No page is shown or hidden here: the scene must begin with just panels[page] active.
void CtrPanel::start() {
  textTitle = engine::ObjectRef(firstText(gameObject()));
  panels.clear();
  if (panelTransform)
    for (engine::GameObject* c : panelTransform->children()) panels.emplace_back(c);
  isReady = true;
  SetTitle();
}

void CtrPanel::update() {
  if (panels.empty() || !isReady) return;
  const engine::Input& in = app().input();
  if (in.pressedThisFrame(engine::Key::Left))
    Click_Prev();
  else if (in.pressedThisFrame(engine::Key::Right))
    Click_Next();
}

void CtrPanel::showPage(bool shown) {
  if (page >= 0 && page < count() && panels[static_cast<std::size_t>(page)])
    panels[static_cast<std::size_t>(page)]->setActive(shown);
}

void CtrPanel::Click_Prev() {
  if (page < 1 || !isReady) return;
  showPage(false);
  --page;
  showPage(true);
  SetTitle();
}

void CtrPanel::Click_Next() {
  // This also stops an empty list, where count() - 1 is -1.
  if (page >= count() - 1) return;
  showPage(false);
  ++page;
  showPage(true);
  SetTitle();
}

void CtrPanel::SetTitle() {
  // With three pages, page 0 has next alone, page 1 both arrows and page 2 back alone.
  if (page < count() - 1) {
    if (arrowBack) arrowBack->setActive(page > 0);
    if (arrowNext) arrowNext->setActive(true);
  } else {
    if (arrowBack) arrowBack->setActive(true);
    if (arrowNext) arrowNext->setActive(false);
  }
  // With no pages there is no title to show.
  if (page < 0 || page >= count()) return;
  const engine::GameObject* current = panels[static_cast<std::size_t>(page)].get();
  if (current && textTitle && textTitle->text()) textTitle->text()->text = current->name();
}

}  // namespace frontend
