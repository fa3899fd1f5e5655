#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/app.h"
#include "services/sound_manager.h"

namespace frontend {

// The main menu: shows the player's name, coins, wins and trophies, switches the menu's
// screens and panels, takes the entry fee and starts a match, carries the settings (music,
// volume, table colour) and the menu's prompts (daily bonus, rate-us, first multiplayer visit),
// and serves the friends-room lobby with a room number and its waiting panel.
// Needs the App's platform::PrefsStore; uses platform::DeviceServices when provided.
class FindingTextBlink : public engine::Component {
 public:
  static constexpr std::int32_t EntryFee = 100;
  static constexpr std::int32_t DailyBonus = 100;
  static constexpr std::int32_t RateUsPrompt = 10;
  static constexpr std::int32_t RateUsNever = 99;
  static constexpr std::int32_t TutorialOver = 99;
  static constexpr std::int32_t TutorialHandled = 100;
  static constexpr std::int32_t OnlineTableScene = 4;
  static constexpr double DailyPanelSeconds = 3.0;
  static constexpr const char* NotEnoughMoneyText = "NOT ENOUGH MONEY TO GO AHEAD";
  static constexpr const char* NoStorePageText = "There is no store page for the game yet.";
  static constexpr const char* NotConnectedText = "You Are Not Connected To Internet";

  // Texts.
  engine::ObjectRef YourWins;  // shows "Trophies"
  engine::ObjectRef YourName;
  engine::ObjectRef Wins;      // shows "YourWins"
  engine::ObjectRef Coins;
  // Screens and panels.
  engine::ObjectRef CoverForAI;
  engine::ObjectRef CoverForPlayer;
  engine::ObjectRef PlayGameCanvas;
  engine::ObjectRef SoundButton;
  engine::ObjectRef differentSOundButton;
  engine::ObjectRef TableColorButton;
  engine::ObjectRef SettingsCanvas;
  engine::ObjectRef MainMenuCanvas;
  engine::ObjectRef AchievmentCanvas;
  engine::ObjectRef PanelForFrames;
  engine::ObjectRef FrameCanvas;
  engine::ObjectRef NotEnoughMoney;
  engine::ObjectRef ShopPanel;
  engine::ObjectRef PlayWithFriendPanel;
  engine::ObjectRef JoinPanel;
  engine::ObjectRef JoiningPanel;
  std::string ButtonOn;
  std::string ButtonOff;
  services::SoundManager* s = nullptr;
  std::array<std::string, 4> TablesColors;
  engine::ObjectRef Rateus;
  engine::ObjectRef ExitButton1ForTable;
  engine::ObjectRef ExitButton2ForTable;
  engine::ObjectRef DailyBonusPanel;
  engine::ObjectRef MuliplayerFirstScene;
  engine::ObjectRef MultiplayerPanel;
  engine::ObjectRef MultiplayerPanel2;
  float time = 8;
  std::array<std::string, 6> Soundsprites;
  engine::ObjectRef ButtonUp;
  engine::ObjectRef ButtonDown;
  engine::ObjectRef TableColorPanel;
  engine::ObjectRef ReallySure;

  void start() override;
  void update() override;
  void onHidden() override { dailyCloseRunning_ = false; }

  // Mode entry.
  void LoadScene(std::int32_t index);
  void PlayerLoad(std::int32_t index);
  // For the lobby.
  std::int32_t RandomRoom();
  void CreateGame();
  void BackGame();
  // Screen switching.
  void PlayButton();
  void BackPlayButton();
  void CoverAI();
  void CoverPlayer();
  void PlayWithFriends();
  void BackFromPlayWithFriends();
  void Join();
  void BackJoin();
  void AchievementButton();
  void BackAchievmentButton();
  void OpenShop();
  void CloseShop();
  void OpenFramePanel();
  void BackFromPanel();
  void CloseNotEnoughMoney();
  void MoveNext();
  void MoveBack();
  // Leaving.
  void ExitButton();
  void Money();
  // Settings.
  void OpenSettings();
  void BackSettingsButton();
  void SoundButtonControl();
  void DecreaseSound(const std::string& volume);
  void IncreaseSound(const std::string& volume);
  void TableColorButtonControl();
  // Prompts.
  void Later();
  void Never();
  void RateUsNow();
  void RateUs();

 private:
  services::SoundManager* sound();
  void tap();
  void showMessage(const char* text);
  void dailyCheck();
  void multiplayerVisit();
  void dailyPanelAutoClose();
  void tableColourPicture();
  void volumeFromProfile();
  engine::GameObject* avatarEntry(std::size_t i) const;
  void showEntries(std::size_t first, bool shown);
  void openStorePage();
  engine::Sequence CloseDailyPanel();

  engine::ObjectRef soundObject_;
  bool dailyCloseRunning_ = false;
};

}  // namespace frontend
