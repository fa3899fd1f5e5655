#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "kit/objects.h"
#include "platform/engine/app.h"

namespace table {

class TurnManager;

// The table screen's controls: the put control and the player's plate card and cards-left
// label; the pause menu, sound switch, leaving, restarting, the inactivity warning's close and
// the two slide toggles. Each public operation is one control's action.
class Buttons_Script : public engine::Component {
 public:
  // ---- the put path
  table::TurnManager* turn = nullptr;
  engine::ObjectRef PutButton;     // "Put_Button"
  bool put = true;                 // present the next card in the next frame
  engine::ObjectRef Players;
  engine::ObjectRef useme;         // the card image that flies to the middle
  std::string Address;             // the human seat's name, pushed with each card
  engine::ObjectRef CardOnPlate;
  std::int32_t CardNo = 0;         // position in the plate's g1 of the next card
  std::int32_t no = 0;             // -1 per landed put
  engine::ObjectRef nos;           // the cards-left label; its parent animates "Count"

  // ---- the other controls
  engine::ObjectRef PauseMenuPanel;
  engine::ObjectRef Panel;         // sliding panel: "Up", "Down"
  engine::ObjectRef The_Button;
  engine::ObjectRef Table_Canvas;  // sliding table screen: "Left", "Right"
  engine::ObjectRef The_Button2;
  engine::ObjectRef Lol;           // the loading cover
  std::string Button_Up, Button_Down, Button_Up1, Button_Down1;
  bool Doin = true;                // the next toggle slides down (or left)
  std::string ON, OFF;             // the second sound indicator's pictures
  std::string SoundOn, SoundOff;   // the sound switch's pictures
  engine::ObjectRef SoundManager;  // the music source's object
  engine::ObjectRef SoundButton;
  engine::ObjectRef AudioButton;

  static Buttons_Script* Instance(engine::App& app) { return app.instance<Buttons_Script>(); }

  void start() override;
  void update() override;

  void Put();
  void PauseMenu();
  void ResumeGame();
  void Sound();
  void MainMenu();
  void LoadScene(std::int32_t index);
  void CloseWarning();
  void DoThis();
  void DoThisForLeft();
  void ButtonDown();
  void ButtonUp();

 private:
  engine::Sequence WaitForDeath();
  engine::Sequence LoadAsynchronously(std::string scene);
  engine::GameObject* nextCard() const;
  engine::AudioSource* musicSource() const;
  void tap();

  kit::NamedRef card5_{"Card5"};
  std::string label_;
};

}  // namespace table
