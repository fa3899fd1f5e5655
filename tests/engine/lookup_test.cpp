/*
 * Checks how an App finds objects and components by name, tag, type and child path, and how
 * hiding, moving and destroying objects change the answers. The first four tests each start from a
 * fresh Tree, whose hidden branch separates app-wide searches, which skip it, from child paths,
 * which still reach it. The last two need only a bare App: one looks up published instances and
 * services by type, the other follows a reference past the death of its object.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using engine::App;
using enginetest::Probe;

namespace {

struct Other : engine::Component {};

// Table
//   Seat (tag Player)  -> Label, Card (tag MiddleCard)
//   Hidden (tag Player, hidden) -> Inner
struct Tree {
  App app;
  engine::GameObject* table;
  engine::GameObject* seat;
  engine::GameObject* hidden;
  Tree() {
    table = &app.create("Table");
    seat = &app.create("Seat", table);
    seat->setTag("Player");
    app.create("Label", seat).addComponent<Probe>();
    app.create("Card", seat).setTag("MiddleCard");
    hidden = &app.create("Hidden", table);
    hidden->setTag("Player");
    app.create("Inner", hidden).addComponent<Other>();
    // Inner's own flag is never touched, so it is out of sight only through its parent.
    hidden->setActive(false);
  }
};

TEST(Lookup, FindsShownObjectsByNameAndTag) {
  Tree t;
  EXPECT_EQ(t.app.find("Label"), t.seat->child(0));
  EXPECT_EQ(t.app.find("Inner"), nullptr) << "hidden objects are not found";
  EXPECT_EQ(t.app.findWithTag("Player"), t.seat);
  EXPECT_EQ(t.app.findAllWithTag("Player").size(), 1u);
  t.hidden->setActive(true);
  EXPECT_EQ(t.app.findAllWithTag("Player").size(), 2u);
  EXPECT_EQ(t.app.find("Nothing"), nullptr);
}

TEST(Lookup, FindsComponentsByType) {
  Tree t;
  EXPECT_NE(t.app.findComponent<Probe>(), nullptr);
  EXPECT_EQ(t.app.findComponent<Other>(), nullptr);
  t.hidden->setActive(true);
  EXPECT_EQ(t.app.findComponents<Other>().size(), 1u);
  EXPECT_NE(t.table->getComponentInChildren<Other>(), nullptr);
  // Label, a child of Seat, holds the Probe; getComponent looks at Seat alone.
  EXPECT_EQ(t.seat->getComponent<Probe>(), nullptr);
}

TEST(Lookup, ChildPathsReachHiddenChildrenToo) {
  Tree t;
  EXPECT_EQ(t.table->findChild("Seat/Card"), t.seat->child(1));
  EXPECT_EQ(t.table->findChild("Hidden/Inner"), t.hidden->child(0));
  EXPECT_EQ(t.table->findChild("Seat/Nope"), nullptr);
  EXPECT_EQ(t.table->findChild(""), nullptr);
}

TEST(Lookup, ChildrenByPositionAndReparenting) {
  Tree t;
  EXPECT_EQ(t.table->childCount(), 2u);
  EXPECT_EQ(t.table->child(5), nullptr);
  engine::GameObject* card = t.seat->child(1);
  // Position 0 puts the card ahead of Inner, which was Hidden's first child.
  card->setParent(t.hidden, 0);
  EXPECT_EQ(t.hidden->child(0), card);
  EXPECT_FALSE(card->activeInHierarchy()) << "under a hidden parent";
  EXPECT_TRUE(card->activeSelf());
  auto& pip = t.app.create("Pip", card);
  card->setParent(&pip);  // a cycle is refused
  EXPECT_EQ(card->parent(), t.hidden);
}

TEST(Lookup, SharedInstancesAndServicesByType) {
  App app;
  auto& p = app.create("o").addComponent<Probe>();
  // Adding a component does not publish it; only publish() does.
  EXPECT_EQ(app.instance<Probe>(), nullptr);
  app.publish<Probe>(&p);
  EXPECT_EQ(app.instance<Probe>(), &p);
  int service = 7;
  app.provide<int>(&service);
  EXPECT_EQ(*app.service<int>(), 7);
  EXPECT_EQ(app.service<double>(), nullptr);
}

TEST(Lookup, CheckedReferencesGoNullWhenTheObjectDies) {
  App app;
  auto& a = app.create("a");
  engine::ObjectRef ref(&a);
  a.destroy();
  // destroy() leaves the object in place until the frame ends, so the reference still holds here.
  EXPECT_TRUE(ref);
  app.frame(0.1f);
  EXPECT_FALSE(ref);
  auto& b = app.create("b");  // reuses the slot
  EXPECT_FALSE(ref) << "a reused slot is not the old object";
  EXPECT_TRUE(engine::ObjectRef(&b));
}

}  // namespace
