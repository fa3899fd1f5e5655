/*
 * Builds a steady, repeatable load for measuring frames. buildBusyScene() creates a root with
 * seats, labels and cards, then attaches BusyStep, which rewrites a label and looks an object up
 * by name, and BusyLoop, whose sequence waits and loops without end.
 */
#pragma once
// A scene of the size a table reaches: 200 objects (cards, labels, panels), 20 components
// with per-frame steps that read and write widgets, and 10 sequences that keep waiting.
#include <string>

#include "platform/engine/app.h"

namespace enginetest {

class BusyStep : public engine::Component {
 public:
  engine::GameObject* label = nullptr;
  int counter = 0;
  void update() override {
    ++counter;
    // Every 30th step changes the size: step 30 gives 20 + 30 % 7 = 22.
    if (label && label->text() && (counter % 30) == 0) label->text()->fontSize = 20.0f + (counter % 7);
    if (engine::GameObject* t = app().find("Table_Middle")) t->transform().rotation = 0;
  }
};

class BusyLoop : public engine::Component {
 public:
  int rounds = 0;
  // The id spreads the periods from 0.25 to 0.45 seconds, so the loops do not all wake together.
  void start() override { startSequence(loop(0.25 + 0.05 * (gameObject().id() % 5))); }

 private:
  engine::Sequence loop(double period) {
    for (;;) {
      co_await engine::wait(period);
      ++rounds;
      co_await engine::nextFrame();
    }
  }
};

inline void buildBusyScene(engine::App& app) {
  engine::GameObject& root = app.create("Table_Middle");
  root.transform() = engine::Transform::stretch();
  root.addImage("cloth_blue");
  int made = 1;
  std::vector<engine::GameObject*> labels;
  for (int seat = 0; seat < 5; ++seat) {
    engine::GameObject& s = app.create("Seat" + std::to_string(seat), &root);
    s.addImage("avatar_0");
    ++made;
    for (int i = 0; i < 3; ++i, ++made) {
      engine::GameObject& l = app.create("Label", &s);
      l.addText("10");
      labels.push_back(&l);
    }
  }
  // The root, 5 seats and 15 labels make 21, so 179 cards follow.
  while (made < 200) {
    engine::GameObject& card = app.create("Card" + std::to_string(made), &root);
    card.setTag("Q");
    card.addImage("card_QS");
    ++made;
  }
  // 20 steps on children 1 to 5 put four on each; the 15 labels are reused from i = 15 on.
  for (int i = 0; i < 20; ++i)
    root.child(static_cast<std::size_t>(1 + i % 5))->addComponent<BusyStep>().label =
        labels[static_cast<std::size_t>(i) % labels.size()];
  for (int i = 0; i < 10; ++i) root.child(static_cast<std::size_t>(10 + i))->addComponent<BusyLoop>();
}

}  // namespace enginetest
