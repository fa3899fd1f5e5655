/*
 * Starts a share in the page and polls it by id. share() stores the callback, the page's promise
 * handlers set the state later, and pump() runs the callback once that state is no longer 0. A
 * nonzero id_ marks a share under way; a further share() is then parked for the next pump() to
 * fail.
 */
#include <emscripten.h>

#include <utility>

#include "platform/share/web_share.h"

// A share's state lives in the page, in Module.pilorinShare[id]: 0 under way, then 1 shared,
// 2 copied, 3 failed. The game reads it once a frame.
// clang-format off
EM_JS(int, pilorin_share_start, (const char* title, const char* text, const char* url), {
  var table = Module.pilorinShare || (Module.pilorinShare = {next: 1});
  var id = table.next++;
  table[id] = 0;
  var t = UTF8ToString(title), body = UTF8ToString(text), link = UTF8ToString(url);
  var nav = globalThis.navigator || {};
  var copy = function() {
    if (!nav.clipboard || !nav.clipboard.writeText) { table[id] = 3; return; }
    nav.clipboard.writeText(body).then(function() { table[id] = 2; }, function() { table[id] = 3; });
  };
  var data = {title: t, text: body};
  if (link) data.url = link;
  try {
    if (typeof nav.share === 'function' && (!nav.canShare || nav.canShare(data))) {
      // A closed sheet (AbortError) still counts as shared: the player chose not to send.
      nav.share(data).then(function() { table[id] = 1; }, function(e) {
        // Any other rejection falls back to the clipboard, with the state still 0 until copy()
        // settles it.
        if (e && e.name === 'AbortError') table[id] = 1; else copy();
      });
    } else {
      copy();
    }
  } catch (e) {
    copy();
  }
  return id;
});

// A finished state can be read once: reading deletes its entry, and an id not in the table gives
// 3.
EM_JS(int, pilorin_share_state, (int id), {
  var table = Module.pilorinShare;
  if (!table || !(id in table)) return 3;
  var state = table[id];
  if (state !== 0) delete table[id];
  return state;
});

EM_JS(int, pilorin_share_focused, (), {
  try {
    return document.hasFocus() && document.visibilityState !== 'hidden' ? 1 : 0;
  } catch (e) {
    return 1;
  }
});
// clang-format on

namespace platform {

WebShare::~WebShare() = default;

void WebShare::share(const ShareRequest& request, std::function<void(ShareOutcome)> done) {
  if (id_ != 0) {
    refused_ = std::move(done);
    return;
  }
  done_ = std::move(done);
  id_ = pilorin_share_start(request.title.c_str(), request.text.c_str(), request.url.c_str());
}

void WebShare::pump() {
  if (refused_) {
    auto refused = std::move(refused_);
    refused_ = nullptr;
    refused(ShareOutcome::Failed);
  }
  if (id_ == 0) return;
  const int state = pilorin_share_state(id_);
  if (state == 0) return;
  // Cleared before the callback runs, so that it can start the next share from inside itself
  // without being refused.
  id_ = 0;
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(state == 1 ? ShareOutcome::Shared : state == 2 ? ShareOutcome::Copied : ShareOutcome::Failed);
}

bool WebShare::hasFocus() const { return pilorin_share_focused() != 0; }

}  // namespace platform
