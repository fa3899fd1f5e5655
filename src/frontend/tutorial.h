#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

class FindingTextBlink;

// The first-launch tutorial of the main menu, driven by the profile's "Tutorial": open the
// shop (0 → 1), open the avatar screen (1 → 2), choose an avatar (2 → 3), dismiss the closing
// panel (→ 99; the menu's daily check makes it 100). Also the name change panel.
class Tutorial : public engine::Component {
 public:
  static Tutorial* Instance(engine::App& app) { return app.instance<Tutorial>(); }

  engine::ObjectRef OnlyOnePanel;
  engine::ObjectRef OnlyOneCallout;
  engine::ObjectRef OnlySecondPanel;
  engine::ObjectRef OnlySecondCallout;
  engine::ObjectRef second;
  engine::ObjectRef OnlyThirdPanel;
  engine::ObjectRef AnimatedPanel;  // its first child is what the player dismisses
  engine::ObjectRef third;
  std::vector<engine::ObjectRef> Panels;
  engine::ObjectRef InputFieldPanel;
  engine::ObjectRef Text;         // where the new name is typed
  engine::ObjectRef PlaceHolder;  // the name field's hint
  bool i = false;

  void start() override;
  void update() override;

  void OpenChangeName();
  void ChangeName();

 private:
  FindingTextBlink* menu() const;
};

}  // namespace frontend
