#include "frontend/free_coins_offer.h"

#include "frontend/finding_text_blink.h"
#include "kit/app_services.h"
#include "kit/objects.h"
#include "services/ads/other_object.h"

namespace frontend {

void FreeCoinsOffer::update() {
  const bool shortOfCoins = Message && Message->text() && Message->text()->text == FindingTextBlink::NotEnoughMoneyText;
  kit::setShown(Offer, shortOfCoins);
  // OK alone sits in the middle; with the offer, the two share the row.
  if (Ok) Ok->transform().position.x = shortOfCoins ? OkShift : 0;
}

void FreeCoinsOffer::TakeOffer() {
  kit::tapSound(app());
  kit::setShown(engine::ObjectRef(&gameObject()), false);
  if (auto* ads = app().findComponent<services::OtherObject>()) ads->OnAdPanel();
}

}  // namespace frontend
