/*
 * Sells table frames through one shared purchase panel and keeps ownership in the prefs store, one
 * key per frame. Opening a frame writes its two prices into the panel's texts; paying reads the
 * price back from the text and looks for unbought frames that cost the same. The update then
 * repaints the bought frames from the store, so a purchase or a selection needs no other refresh.
 */
#include "frontend/buy_frame.h"

#include "frontend/price.h"
#include "kit/app_services.h"
#include "kit/objects.h"

namespace frontend {

namespace {

// Only the exact text "Unlocked" counts as bought; any other stored value leaves the frame for
// sale.
bool isBought(const platform::PrefsStore& store, const char* key) { return store.getString(key) == BuyFrame::Unlocked; }

}  // namespace

// Walks panel, card, row, text, and gives null as soon as a link is missing, so callers must test
// the result.
engine::GameObject* BuyFrame::priceText(std::size_t which) const {
  engine::GameObject* card = kit::childOf(PanelToBuy, 0);
  engine::GameObject* row = card ? card->child(0) : nullptr;
  return row ? row->child(which) : nullptr;
}

void BuyFrame::fill(std::size_t frame) {
  kit::setShown(PanelToBuy, true);
  const price* p = Frames[frame] ? Frames[frame]->getComponent<price>() : nullptr;
  if (!p) return;
  if (engine::GameObject* trophies = priceText(1); trophies && trophies->text())
    trophies->text()->text = std::to_string(p->WinsPrice);
  if (engine::GameObject* coins = priceText(0); coins && coins->text())
    coins->text()->text = std::to_string(p->CoinPrice);
}

void BuyFrame::Wodden() { fill(0); }
void BuyFrame::Rocky() { fill(1); }
void BuyFrame::Golden() { fill(2); }

// The displayed text is the link between fill and this payment: prices are compared as decimal
// strings, so the text must stay exactly what std::to_string gives, with no unit or separator.
void BuyFrame::pay(bool withTrophies) {
  engine::GameObject* shown = priceText(withTrophies ? 1 : 0);
  if (!shown || !shown->text()) return;
  const std::string shownPrice = shown->text()->text;
  platform::PrefsStore& store = kit::prefsOf(app());
  profile::Profile p(store);
  bool bought = false;
  const profile::IntKey balanceKey = withTrophies ? profile::Trophies : profile::Coins;
  for (std::size_t i = 0; i < Frames.size(); ++i) {
    if (!Frames[i] || isBought(store, FrameKeys[i])) continue;
    const price* cost = Frames[i]->getComponent<price>();
    if (!cost) continue;
    const std::int32_t amount = withTrophies ? cost->WinsPrice : cost->CoinPrice;
    if (std::to_string(amount) != shownPrice) continue;
    std::string message;
    // Read again for each frame, so an earlier deduction in this loop counts. A balance equal to
    // the price is enough: 300 coins buy a frame at 300 and leave 0.
    if (p.get(balanceKey) < amount) {
      message = withTrophies ? "Not Enough To Buy" : "Not Enough Money";
    } else {
      store.setString(FrameKeys[i], Unlocked);
      p.add(balanceKey, -amount);
      message = "The " + Frames[i]->name() + " Frame is Unlocked.";
      bought = true;
    }
    kit::setShown(PanelAfterBuy, true);
    if (engine::GameObject* card = kit::childOf(PanelAfterBuy, 0))
      if (engine::GameObject* text = card->child(0); text && text->text()) text->text()->text = message;
  }
  // Bought: the purchase is over, only its message stays. Refused: the other way to pay is
  // still offered.
  if (bought) kit::setShown(PanelToBuy, false);
}

void BuyFrame::Buy() { pay(false); }
void BuyFrame::BuyWithTrophies() { pay(true); }
void BuyFrame::OKAfterBuy() { kit::setShown(PanelAfterBuy, false); }
void BuyFrame::BackFromThisPanel() { kit::setShown(PanelToBuy, false); }

void BuyFrame::closeDialogs() {
  kit::setShown(PanelToBuy, false);
  kit::setShown(PanelAfterBuy, false);
}

// The mark appears only if the name equals one of FrameKeys, which update compares it with.
void BuyFrame::Selection(const std::string& name) { kit::profileOf(app()).set(profile::SelectedFrame, name); }

void BuyFrame::update() {
  const platform::PrefsStore& store = kit::prefsOf(app());
  const std::string selected = store.getString(profile::keys::SelectedFrame);
  for (std::size_t i = 0; i < Frames.size(); ++i) {
    engine::GameObject* f = Frames[i].get();
    // Unbought frames are left untouched, so their locked look and disabled button must come from
    // the scene.
    if (!f || !isBought(store, FrameKeys[i])) continue;
    if (engine::GameObject* c = f->child(0)) c->setActive(false);
    if (engine::GameObject* c = f->child(1)) c->setActive(false);
    if (f->button()) f->button()->interactable = true;
    if (engine::GameObject* mark = f->child(2)) mark->setActive(selected == FrameKeys[i]);
  }
}

}  // namespace frontend
