/*
 * Shows notifications through the browser when permission is granted and otherwise keeps them in
 * record_. The choice is made anew on each send, so both sides can hold entries at once and both
 * cancel calls clear both. Browser entries live in the script table Module.pilorinNotify, with a
 * state and a timer per id, while browserIds_ tells status which side to ask.
 */
#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "platform/notify/web_notifications.h"

EM_JS(int, pilorin_notify_permitted, (), {
  try {
    // typeof accepts an undeclared name, so a browser without the API gives 0 here.
    return typeof Notification !== 'undefined' && Notification.permission === 'granted' ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, pilorin_notify_schedule, (int id, const char* title, int titleLength, const char* body,
                                      int bodyLength, double delayMs), {
  var table = Module.pilorinNotify || (Module.pilorinNotify = {});
  var item = {state: 1, shown: null, tag: 'pilorin-' + id};
  table[id] = item;
  var heading = UTF8ToString(title, titleLength);
  var options = {body: UTF8ToString(body, bodyLength), tag: item.tag};
  var show = function() {
    if (item.state !== 1) return;
    try {
      var nav = globalThis.navigator;
      if (nav && nav.serviceWorker && nav.serviceWorker.controller) {
        // Set before the promise settles, so status reports Delivered at once; a later rejection
        // puts it back to 0.
        item.state = 2;
        nav.serviceWorker.ready.then(function(reg) { return reg.showNotification(heading, options); })
            .catch(function() { item.state = 0; });
      } else {
        item.shown = new Notification(heading, options);
        item.state = 2;
      }
    } catch (e) {
      item.state = 0;
    }
  };
  item.timer = setTimeout(show, Math.max(0, Math.min(delayMs, 2147483647)));
});

// 1 scheduled, 2 shown, 0 unknown.
EM_JS(int, pilorin_notify_state, (int id), {
  var table = Module.pilorinNotify;
  return table && table[id] ? table[id].state : 0;
});

EM_JS(void, pilorin_notify_close, (int shownOnly), {
  var table = Module.pilorinNotify;
  if (!table) return;
  var tags = [];
  Object.keys(table).forEach(function(id) {
    var item = table[id];
    // Waiting items are spared when shownOnly is set; items whose display failed (state 0) are
    // dropped along with the shown ones.
    if (item.state === 1 && shownOnly) return;
    clearTimeout(item.timer);
    if (item.shown) {
      try { item.shown.close(); } catch (e) {}
    }
    // A notification shown by the service worker leaves item.shown null, so it can only be found
    // again by its tag, below.
    tags.push(item.tag);
    delete table[id];
  });
  try {
    var nav = globalThis.navigator;
    if (tags.length && nav && nav.serviceWorker && nav.serviceWorker.controller) {
      nav.serviceWorker.ready.then(function(reg) {
        tags.forEach(function(tag) {
          reg.getNotifications({tag: tag}).then(function(list) {
            list.forEach(function(n) { n.close(); });
          });
        });
      }).catch(function() {});
    }
  } catch (e) {
  }
});

namespace platform {

WebNotifications::WebNotifications() : record_([] { return NotificationRecord::Clock::now(); }) {}

bool WebNotifications::permitted() { return pilorin_notify_permitted() == 1; }

void WebNotifications::registerChannel(const NotificationChannel& channel) {
  // The browser has no channels; the record keeps them so sends are checked the same way.
  record_.registerChannel(channel);
}

int WebNotifications::send(const Notification& n, std::string_view channelId) {
  const auto& channels = record_.channels();
  const bool known = std::any_of(channels.begin(), channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == channelId; });
  // Tested before permission, so an unregistered channel gets 0 on either path.
  if (!known) return 0;
  if (!permitted()) return record_.send(n, channelId);
  const int id = nextBrowserId_++;
  // A fire time 1.5 seconds ahead gives 1500. One already past gives a negative delay, which the
  // script raises to 0.
  const double delayMs =
      std::chrono::duration<double, std::milli>(n.fireTime - std::chrono::system_clock::now()).count();
  const std::size_t titleLength = std::min(n.title.size(), Notification::MaxTextBytes);
  const std::size_t textLength = std::min(n.text.size(), Notification::MaxTextBytes);
  // The script decodes both strings before this call returns, so the timer does not depend on n
  // staying alive.
  pilorin_notify_schedule(id, n.title.data(), static_cast<int>(titleLength), n.text.data(),
                          static_cast<int>(textLength), delayMs);
  browserIds_.push_back(id);
  return id;
}

NotificationStatus WebNotifications::status(int id) const {
  // The record numbers from 1 and the browser side from 1000000; an id not in this list is looked
  // up in the record.
  if (std::find(browserIds_.begin(), browserIds_.end(), id) == browserIds_.end()) return record_.status(id);
  switch (pilorin_notify_state(id)) {
    case 1: return NotificationStatus::Scheduled;
    case 2: return NotificationStatus::Delivered;
    default: return NotificationStatus::Unknown;
  }
}

void WebNotifications::cancelAllDisplayed() {
  record_.cancelAllDisplayed();
  pilorin_notify_close(1);
  // Must follow the close call, which deletes the shown items from the table: their state then
  // reads 0 and their ids go, while waiting ones read 1 and stay.
  std::erase_if(browserIds_, [](int id) { return pilorin_notify_state(id) == 0; });
}

void WebNotifications::cancelAll() {
  record_.cancelAll();
  // With 0 the waiting items go too and their timers are cleared, so none of them fires
  // afterwards.
  pilorin_notify_close(0);
  browserIds_.clear();
}

}  // namespace platform
