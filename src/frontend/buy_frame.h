#pragma once
#include <array>
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// The frame shop of the main menu: three table frames ("Wodden", "Rocky", "Golden"), each
// bought with coins or with trophies, and the choice among the bought ones ("SelectedFrame").
// The purchase panel does not remember which frame it shows: a payment treats every unbought
// frame whose price equals the price the panel shows.
class BuyFrame : public engine::Component {
 public:
  static constexpr std::array<const char*, 3> FrameKeys = {"Wodden", "Rocky", "Golden"};
  static constexpr const char* Unlocked = "Unlocked";

  static BuyFrame* Instance(engine::App& app) { return app.instance<BuyFrame>(); }

  // Each carries a `price`, a button, and children: 0 and 1 the locked look, 2 the chosen mark.
  std::array<engine::ObjectRef, 3> Frames;
  // Its first child's first child holds the coin price text (child 0) and the trophy price
  // text (child 1).
  engine::ObjectRef PanelToBuy;
  // Its first child's first child is the message.
  engine::ObjectRef PanelAfterBuy;
  engine::ObjectRef TextForBught;
  engine::ObjectRef Coins1;
  engine::ObjectRef Trophies;

  void update() override;

  void Wodden();
  void Rocky();
  void Golden();
  void Buy();
  void BuyWithTrophies();
  void OKAfterBuy();
  void BackFromThisPanel();
  void Selection(const std::string& name);
  // Closes the purchase and result panels (before another screen takes over).
  void closeDialogs();

 private:
  void fill(std::size_t frame);
  engine::GameObject* priceText(std::size_t which) const;
  void pay(bool withTrophies);
};

}  // namespace frontend
