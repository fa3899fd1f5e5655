#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/app_services.h"
#include "kit/button_binding.h"
#include "kit/objects.h"

using engine::App;
using engine::GameObject;
using engine::ObjectRef;

namespace {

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
  app.frame(0.02f);
  ASSERT_FALSE(goneRef);
  kit::setShown(goneRef, true);
  EXPECT_FALSE(kit::isShown(goneRef));
  EXPECT_FALSE(kit::isOn(goneRef));
}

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

struct Counter : engine::Component {
  int presses = 0;
  void press() { ++presses; }
};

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
  app.frame(0.02f);
  byLambda();  // the host is gone: nothing to reach, nothing dangles
  byMember();
}

TEST(AppServices, AMissingProfileStoreIsNamedAndAMissingSoundIsNull) {
  App app;
  EXPECT_THROW(kit::prefsOf(app), std::logic_error);
  EXPECT_EQ(kit::soundOf(app), nullptr);
  kit::tapSound(app);  // no sound component: a tap plays nothing
}

}  // namespace
