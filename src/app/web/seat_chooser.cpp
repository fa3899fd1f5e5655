/*
 * Builds a screen with one button per seat count and turns a press into a loaded table. Each
 * button's listener calls the one SeatChooser on the canvas, which writes the count to the profile
 * store and then asks the App for scene "1AI". The count travels through the store and not as a
 * scene argument, so it has to be written before the table reads it.
 */
#include "app/web/seat_chooser.h"

#include <string>

#include "platform/prefs/prefs_store.h"
#include "profile/keys.h"
#include "scenes/main_menu_placeholder.h"
#include "scenes/scale_controls.h"
#include "services/sound_manager.h"

namespace webapp {

void SeatChooser::choose(int seats) {
  // A count out of range is dropped with no sound and no write, so the profile keeps what it had.
  if (seats < kMinSeats || seats > kMaxSeats) return;
  if (auto* sm = services::SoundManager::Instance(app())) sm->TapButtond();
  platform::PrefsStore* prefs = app().service<platform::PrefsStore>();
  if (!prefs) {
    app().log("chooser: no profile store, the table cannot be opened");
    return;
  }
  prefs->setInt(profile::keys::No, seats);
  // The menu's LoadScene() writes 0 here for this same table, while PlayerLoad() writes 1 for
  // matchmaking.
  prefs->setInt(profile::keys::NameGiven, 0);
  app().loadScene("1AI");
}

namespace {

engine::GameObject& label(engine::App& app, engine::GameObject& parent, const char* name,
                          std::string text, float size, bool bold) {
  engine::GameObject& o = app.create(name, &parent);
  engine::Text& t = o.addText(std::move(text), size);
  t.bold = bold;
  return o;
}

}  // namespace

void buildChooserScene(engine::App& app) {
  services::buildSoundObjects(app);

  engine::GameObject& canvas = app.create("ChooserCanvas");
  canvas.transform() = engine::Transform::stretch();
  canvas.addImage("menu_bg");
  // The listeners below hold this reference, so the component must live as long as the buttons;
  // both hang from this canvas.
  SeatChooser& chooser = canvas.addComponent<SeatChooser>();
  // What the menu does for the sound when it opens (music back on, effects on).
  canvas.addComponent<scenes::MainMenuPlaceholder>();

  // The choice itself, grown on big screens.
  engine::GameObject& layer = app.create("Choice", &canvas);
  layer.addComponent<scenes::ScaleControls>();

  engine::GameObject& logo = app.create("Logo", &layer);
  logo.transform() = engine::Transform::at({0.5f, 0.2f}, {0, 0}, {240, 108});
  logo.addImage("logo").preserveAspect = true;

  engine::GameObject& title = label(app, layer, "Title", "How many players?", 26, true);
  title.transform() = engine::Transform::at({0.5f, 0.41f}, {0, 0}, {320, 40});
  engine::GameObject& hint = label(app, layer, "Hint", "You against the computer", 17, false);
  hint.transform() = engine::Transform::at({0.5f, 0.41f}, {0, 30}, {320, 26});
  hint.text()->color = engine::Color::rgb(255, 236, 170);

  // Two by two, so the grid fits a phone held either way.
  constexpr float kWidth = 150, kHeight = 60, kGap = 14;
  for (int seats = SeatChooser::kMinSeats; seats <= SeatChooser::kMaxSeats; ++seats) {
    // Seats 2 to 5 give i from 0 to 3: even i takes the left column, and i below 2 the first row.
    // For 5 seats i is 3, so x is 82 and y is 37 from the anchor.
    const int i = seats - SeatChooser::kMinSeats;
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kWidth + kGap) / 2;
    const float y = (i < 2 ? -1.0f : 1.0f) * (kHeight + kGap) / 2;
    engine::GameObject& button = app.create("Seats" + std::to_string(seats), &layer);
    button.transform() = engine::Transform::at({0.5f, 0.7f}, {x, y}, {kWidth, kHeight});
    button.addImage("button");
    // The seat count is captured by value, because the loop variable is gone by the time of a
    // press.
    button.addButton().addListener([&chooser, seats] { chooser.choose(seats); });
    engine::GameObject& text = label(app, button, "Text", std::to_string(seats) + " Players", 21, true);
    text.transform() = engine::Transform::stretch();
  }
}

}  // namespace webapp
