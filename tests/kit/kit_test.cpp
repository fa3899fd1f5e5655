/*
 * Checks the small helpers the screens are built from: finding objects by name, changing their
 * parts, building boxes, pictures and labels, binding presses and reaching the App's services.
 * Each test makes its own App and works on objects created in it, so none depends on another. Much
 * of what is pinned down is the quiet path: a missing part, a null pointer or a destroyed object
 * is passed over without a crash. A missing profile store is the exception and throws. Destruction
 * is followed by one frame before its effects are checked.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/app_services.h"
#include "kit/builders.h"
#include "kit/button_binding.h"
#include "kit/objects.h"

using engine::App;
using engine::GameObject;
using engine::ObjectRef;

namespace {

// Two rules are checked in turn: a hidden object is still found, and an object kept across scenes
// wins over a scene object of the same name, even one created earlier.
TEST(FindInScene, SeesHiddenObjectsAndPrefersTheSurvivingOnes) {
  App app;
  GameObject& panel = app.create("Panel");
  GameObject& hidden = app.create("Close", &panel);
  hidden.setActive(false);
  EXPECT_EQ(app.find("Close"), nullptr) << "the engine's own lookup sees shown objects only";
  EXPECT_EQ(kit::findInScene(app, "Close"), &hidden);

  GameObject& kept = app.create("Close");
  app.keepAcrossScenes(&kept);
  EXPECT_EQ(kit::findInScene(app, "Close"), &kept);
  EXPECT_EQ(kit::findInScene(app, "Nowhere"), nullptr);
}

TEST(Setters, WriteWhatTheObjectHasAndNothingElse) {
  App app;
  GameObject& plain = app.create("Plain");
  GameObject& shown = app.create("Shown");
  shown.addImage("card_1");
  shown.addText("7");
  shown.addButton();

  kit::setText(&shown, "8");
  // The setters accept a plain pointer or an ObjectRef, and both forms are used here.
  kit::setPicture(ObjectRef(&shown), "card_2");
  kit::setInteractable(&shown, false);
  EXPECT_EQ(shown.text()->text, "8");
  EXPECT_EQ(kit::pictureOf(&shown), "card_2");
  EXPECT_FALSE(shown.button()->interactable);

  // An object without the part, a null object and a handle to a destroyed one are all left be.
  kit::setText(&plain, "8");
  kit::setPicture(&plain, "card_2");
  EXPECT_EQ(kit::pictureOf(&plain), "");
  EXPECT_EQ(kit::pictureOf(static_cast<GameObject*>(nullptr)), "");
  kit::setShown(static_cast<GameObject*>(nullptr), true);
  GameObject& gone = app.create("Gone");
  ObjectRef goneRef(&gone);
  app.destroy(&gone);
  // The frame lets the destroy take effect, after which the handle tests false; the ASSERT makes
  // sure the calls below really get a dead handle.
  app.frame(0.02f);
  ASSERT_FALSE(goneRef);
  kit::setShown(goneRef, true);
  EXPECT_FALSE(kit::isShown(goneRef));
  EXPECT_FALSE(kit::isOn(goneRef));
}

// isOn reads the object's own flag, isShown needs every parent on as well. Hiding the parent
// changes the second and not the first, and showing it again brings the child back without
// touching it.
TEST(Setters, OwnFlagAndShownOnScreenDifferUnderAHiddenParent) {
  App app;
  GameObject& parent = app.create("Parent");
  GameObject& child = app.create("Child", &parent);
  parent.setActive(false);
  EXPECT_TRUE(kit::isOn(&child));
  EXPECT_FALSE(kit::isShown(&child));
  kit::setShown(&parent, true);
  EXPECT_TRUE(kit::isShown(&child));
}

TEST(Builders, PlaceUnderTheParentAndStyleAsAsked) {
  App app;
  GameObject& root = kit::box(app, nullptr, "Root", kit::centered({0, 0}, {360, 640}));
  GameObject& cloth = kit::image(app, &root, "Cloth", "cloth_blue", kit::at({0, 1}, {10, -10}, {100, 50}, {0, 1}));
  GameObject& face = kit::picture(app, &root, "Face", "avatar_3", kit::centered({0, 20}, {40, 40}));
  GameObject& plain = kit::label(app, &root, "Plain", "7", 14, kit::centered({0, 0}, {20, 20}));
  GameObject& bold = kit::label(app, &root, "Bold", "7", 14, kit::centered({0, 0}, {20, 20}), true);
  // The last argument picks the variant: true makes the label bold, a colour tints it and leaves
  // it regular, and with neither it is regular and white.
  GameObject& inked = kit::label(app, &root, "Inked", "7", 14, kit::centered({0, 0}, {20, 20}), engine::Color::rgb(40, 26, 8));

  EXPECT_EQ(cloth.parent(), &root);
  EXPECT_EQ(cloth.transform().pivot.y, 1.0f);
  EXPECT_EQ(cloth.transform().position.x, 10.0f);
  EXPECT_FALSE(cloth.image()->preserveAspect) << "a stretched picture";
  EXPECT_TRUE(face.image()->preserveAspect) << "a picture that keeps its aspect";
  EXPECT_EQ(face.transform().pivot.x, 0.5f);
  EXPECT_FALSE(plain.text()->bold);
  EXPECT_EQ(plain.text()->color.r, engine::Color::white().r);
  EXPECT_TRUE(bold.text()->bold);
  EXPECT_FALSE(inked.text()->bold);
  EXPECT_NE(inked.text()->color.r, engine::Color::white().r);
}

struct Counter : engine::Component {
  int presses = 0;
  void press() { ++presses; }
};

// kit::on takes a callable that receives the component or a pointer to one of its methods, and
// both must reach the same Counter, hence two presses.
TEST(ButtonBinding, ReachesTheComponentWhileItsHostLivesAndNothingAfter) {
  App app;
  GameObject& host = app.create("Host");
  Counter& counter = host.addComponent<Counter>();
  auto byLambda = kit::on<Counter>(host, [](Counter& c) { c.press(); });
  auto byMember = kit::on<Counter>(host, &Counter::press);
  byLambda();
  byMember();
  EXPECT_EQ(counter.presses, 2);
  app.destroy(&host);
  // From here the counter reference dangles, so its count is not read again. The last two calls
  // pass by returning without touching the destroyed component.
  app.frame(0.02f);
  byLambda();  // the host is gone: nothing to reach, nothing dangles
  byMember();
}

// The two lookups differ on purpose for callers: prefsOf throws std::logic_error when no store was
// provided, soundOf returns null and has to be checked.
TEST(AppServices, AMissingProfileStoreIsNamedAndAMissingSoundIsNull) {
  App app;
  EXPECT_THROW(kit::prefsOf(app), std::logic_error);
  EXPECT_EQ(kit::soundOf(app), nullptr);
  kit::tapSound(app);  // no sound component: a tap plays nothing
}

}  // namespace
