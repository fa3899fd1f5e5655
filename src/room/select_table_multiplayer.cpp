/*
 * Sends this phone's stored table colour as a Done call when the scene starts, if it is 1 to 4,
 * and shows the matching child for each valid Done that arrives, so the latest one decides the
 * look.
 */
#include "room/select_table_multiplayer.h"

#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"
#include "room/room_calls.h"

namespace room {

void SelectTableMultiplayer::start() {
  auto* store = app().service<platform::PrefsStore>();
  if (!store) return;
  for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
    const std::int32_t colour = profile::Profile(*store).get(profile::TableColor);
    if (colour >= 1 && colour <= 4) send<call::Done>(*this, colour);
  }
}

void SelectTableMultiplayer::addCalls(CallsOf<SelectTableMultiplayer> calls) {
  calls.on<call::Done>(&SelectTableMultiplayer::Done);
}

void SelectTableMultiplayer::Done(const CallSender&, std::int32_t n) {
  // Anyone may send a look: nothing but this phone's cloth changes.
  if (n < 1 || n > 4) return;
  // n counts from 1 and the children from 0: n = 3 shows child 2 and hides the others.
  for (std::size_t i = 0; i < 4; ++i)
    if (engine::GameObject* look = gameObject().child(i)) look->setActive(static_cast<std::int32_t>(i) == n - 1);
}

}  // namespace room
