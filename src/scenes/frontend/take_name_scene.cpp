/*
 * Builds the screen that asks for the player's name and ties its controls to one SetName
 * component. The field, warning and cover come first, because SetName is handed references to all
 * three. The button and Enter then share one handler that calls GiveName, while the warning's OK
 * calls back2.
 */
#include <string>

#include "frontend/app_pause.h"
#include "frontend/player_name.h"
#include "frontend/set_name.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/front_end_canvas.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildTakeNameScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  kit::picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  GameObject& logo = kit::picture(app, &root, "Logo", "logo", kit::centered({0, -200}, {280, 126}));
  // Upright, the logo sits above the card. Turned, they stand side by side: the logo spans x -290
  // to -30 and the card 0 to 300, both inside the 320 on either side of the middle.
  layout->add(logo, kit::centered({0, -200}, {280, 126}), kit::centered({-160, -10}, {260, 117}));

  GameObject& box = kit::card(app, kTheme, &root, "NameCard", {310, 240});
  layout->add(box, kit::centered({0, 40}, {310, 240}), kit::centered({150, 10}, {300, 240}));
  kit::label(app, &box, "Title", "What should we call you?", 20, kit::at({0.5f, 0}, {0, 40}, {280, 30}), kTheme.ink);
  GameObject& field = kit::box(app, &box, "NameField", kit::at({0.5f, 0}, {0, 105}, {250, 48}));
  field.addImage("button").color = engine::Color::rgb(255, 250, 235);
  engine::InputField& input = field.addInputField();
  input.placeholder = "Your name";
  // Typing stops at the same constant the name code declares, so a change there reaches the field
  // too.
  input.characterLimit = static_cast<int>(frontend::MaxPlayerNameLength);
  kit::label(app, &field, "Label", "Your name, as your family knows it", 12, kit::at({0.5f, 0}, {0, -10}, {250, 16}), kTheme.ink);
  // Made without a handler, since the SetName it must call doesn't exist yet; the listener is
  // added at the end.
  GameObject& confirm = kit::button(app, kTheme, &box, "PlayButton", "Let's play", kit::at({0.5f, 1}, {0, -45}, {180, 54}), {});

  // The warning for an empty name, and the cover while the menu loads.
  GameObject& warning = kit::backdrop(app, kTheme, &root, "EmptyNamePanel");
  GameObject& warnCard = kit::card(app, kTheme, &warning, "Card", {280, 180});
  kit::label(app, &warnCard, "Message", "Please type a name first.", 18, kit::at({0.5f, 0}, {0, 55}, {250, 50}), kTheme.ink);
  GameObject& ok = kit::button(app, kTheme, &warnCard, "OkButton", "OK", kit::at({0.5f, 1}, {0, -42}, {140, 50}), {});

  GameObject& cover = kit::box(app, &root, "LoadingCover", Transform::stretch());
  cover.addImage("menu_bg");
  // This button has no listener: it is there to take the taps while the cover is up.
  cover.addButton();
  kit::label(app, &cover, "Label", "Loading...", 20, kit::centered({0, 0}, {240, 30}));
  cover.setActive(false);

  GameObject& host = kit::box(app, &root, "SetName", kit::centered({0, 0}, {0, 0}));
  frontend::SetName& setName = host.addComponent<frontend::SetName>();
  // This refers to the object that carries the input field, not to the InputField itself.
  setName.Name = engine::ObjectRef(&field);
  setName.Panel = engine::ObjectRef(&warning);
  setName.Lol = engine::ObjectRef(&cover);
  engine::ObjectRef self(&host);
  // Captures only the reference, by value, so the copies held by the button and the field outlive
  // this function.
  auto giveName = [self] {
    if (self)
      if (auto* s = self->getComponent<frontend::SetName>()) s->GiveName();
  };
  confirm.button()->addListener(giveName);
  input.onSubmit = giveName;  // Enter gives the name as the button does
  ok.button()->addListener([self] {
    if (self)
      if (auto* s = self->getComponent<frontend::SetName>()) s->back2();
  });
}

}  // namespace scenes
