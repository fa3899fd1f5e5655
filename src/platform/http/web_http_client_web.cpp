/*
 * Runs GET requests through the browser's fetch and hands their results to C++ callbacks. get()
 * queues a Pending and starts a JavaScript fetch under the same id; the promise handlers only
 * write to that id's table entry. pump() polls the entries, copies out what has ended, drops the
 * entry and then runs the callbacks. So callbacks run only inside pump(), even for an address
 * refused at once.
 */
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "platform/http/web_http_client.h"

// Requests live in a table on the module: each fetch reads its body as a stream into bytes,
// stopping at the limit, and records how it ended. C++ asks for the state from pump().
//   state: 0 running, 1 answered (status + bytes), -1 network error, -2 timed out, -3 too large

EM_JS(void, pilorin_http_start, (int id, const char* url, int urlLength, int limit, int timeoutMs), {
  var table = Module.pilorinHttp || (Module.pilorinHttp = {});
  var entry = {state: 0, status: 0, bytes: null, error: ""};
  table[id] = entry;
  var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
  entry.abort = function() {
    // Without AbortController this does nothing: the transfer may run on, but its outcome is
    // ignored once the state has been set.
    if (controller) controller.abort();
  };
  var timer = setTimeout(function() {
    if (entry.state === 0) {
      // The state is set before the abort, because aborting makes the fetch reject, and the catch
      // handler would otherwise record a network error.
      entry.state = -2;
      entry.error = 'no complete answer within the time-out';
      entry.abort();
    }
  }, timeoutMs);
  var finish = function(state, error) {
    clearTimeout(timer);
    // The first outcome wins; later calls, such as the rejection that follows an abort, change
    // nothing.
    if (entry.state !== 0) return;
    entry.state = state;
    entry.error = error || "";
  };
  var address = UTF8ToString(url, urlLength);
  try {
    fetch(address, {cache: 'no-store', credentials: 'same-origin', redirect: 'follow',
                    signal: controller ? controller.signal : undefined})
        .then(function(response) {
          entry.status = response.status;
          if (response.status < 200 || response.status > 299) {
            // Only the status matters: the error page is not read.
            finish(1);
            // Comes after finish(1), so the rejection it causes cannot replace the answered state.
            entry.abort();
            return;
          }
          // A missing header gives Number(null), which is 0, and an unreadable one gives NaN;
          // neither is above the limit, so the bytes are still counted below.
          var declared = Number(response.headers.get('content-length'));
          if (declared > limit) {
            finish(-3, 'the answer is longer than the limit');
            entry.abort();
            return;
          }
          // Where the body cannot be read as a stream it is loaded whole, and its size can be
          // judged only afterwards.
          if (!response.body || !response.body.getReader) {
            return response.arrayBuffer().then(function(buffer) {
              if (buffer.byteLength > limit) return finish(-3, 'the answer is longer than the limit');
              entry.bytes = new Uint8Array(buffer);
              finish(1);
            });
          }
          var reader = response.body.getReader();
          var parts = [];
          var total = 0;
          var pumpStream = function() {
            return reader.read().then(function(step) {
              // The time-out may have struck while this read was waiting; the late piece is then
              // dropped.
              if (entry.state !== 0) return;
              if (step.done) {
                // total is now the exact sum of the parts, so they fill the array without a gap.
                var bytes = new Uint8Array(total);
                var at = 0;
                for (var i = 0; i < parts.length; i++) {
                  bytes.set(parts[i], at);
                  at += parts[i].length;
                }
                entry.bytes = bytes;
                finish(1);
                return;
              }
              total += step.value.length;
              // Tested before the piece is kept: with a limit of 100, pieces of 60 and 50 bytes
              // make 110 and end the request with only 60 stored.
              if (total > limit) {
                finish(-3, 'the answer is longer than the limit');
                entry.abort();
                return;
              }
              parts.push(step.value);
              return pumpStream();
            });
          };
          return pumpStream();
        })
        .catch(function(e) {
          finish(-1, String(e && e.message ? e.message : e).slice(0, 200));
        });
  } catch (e) {
    // Catches what is thrown before a promise exists; later failures go to the catch handler
    // above.
    finish(-1, String(e && e.message ? e.message : e).slice(0, 200));
  }
});

// An unknown id reads as a network error, so pump() ends such a request instead of waiting for
// ever.
EM_JS(int, pilorin_http_state, (int id), {
  var entry = Module.pilorinHttp && Module.pilorinHttp[id];
  return entry ? entry.state : -1;
});

EM_JS(int, pilorin_http_status, (int id), {
  var entry = Module.pilorinHttp && Module.pilorinHttp[id];
  return entry ? entry.status : 0;
});

EM_JS(int, pilorin_http_body_length, (int id), {
  var entry = Module.pilorinHttp && Module.pilorinHttp[id];
  return entry && entry.bytes ? entry.bytes.length : 0;
});

// Copies the body into out (cap bytes); the heap view is taken afresh, as memory may have grown.
EM_JS(void, pilorin_http_copy_body, (int id, char* out, int cap), {
  var entry = Module.pilorinHttp && Module.pilorinHttp[id];
  if (!entry || !entry.bytes) return;
  HEAPU8.set(entry.bytes.subarray(0, cap), out);
});

// Writes at most cap bytes including the closing zero, and returns the length without it.
EM_JS(int, pilorin_http_error, (int id, char* out, int cap), {
  var entry = Module.pilorinHttp && Module.pilorinHttp[id];
  return entry ? stringToUTF8(entry.error || "", out, cap) : 0;
});

// Stops a running fetch and forgets the entry. Handlers still under way keep their own reference
// to it, so they write to an object that C++ can no longer reach.
EM_JS(void, pilorin_http_drop, (int id), {
  var table = Module.pilorinHttp;
  if (!table || !table[id]) return;
  if (table[id].state === 0) table[id].abort();
  delete table[id];
});

namespace platform {

// Ends the fetches still running; their callbacks are not called.
WebHttpClient::~WebHttpClient() {
  for (const Pending& p : pending_)
    if (!p.refused) pilorin_http_drop(static_cast<int>(p.id));
}

HttpRequestId WebHttpClient::get(const HttpRequest& request, Callback done) {
  HttpRequestId id = nextId_++;
  // The id crosses into JavaScript as an int, so it wraps to 1 before passing INT_MAX, and 0 is
  // not handed out.
  if (nextId_ == 0 || nextId_ > INT_MAX) nextId_ = 1;
  const bool refused = !isFetchableUrl(request.url);
  pending_.push_back({id, std::move(done), refused});
  if (refused) return id;  // the failure still comes from pump(), never from here
  const int limit = static_cast<int>(request.bodyLimit());
  // Seconds become whole milliseconds: 2.5 gives 2500.
  const int timeoutMs = static_cast<int>(request.timeout() * 1000.0);
  // The text goes over as pointer and length, without needing a closing zero. JavaScript copies it
  // before this call returns, so the request need not outlive it.
  pilorin_http_start(static_cast<int>(id), request.url.data(), static_cast<int>(request.url.size()), limit,
                     timeoutMs);
  return id;
}

void WebHttpClient::cancel(HttpRequestId id) {
  // While pump() delivers, the request may already be in its local list and no longer in pending_,
  // so the id is noted for the loop there.
  if (delivering_) cancelledWhileDelivering_.push_back(id);
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->id == id) {
      if (!it->refused) pilorin_http_drop(static_cast<int>(id));
      pending_.erase(it);
      return;
    }
  }
}

void WebHttpClient::pump() {
  std::vector<std::pair<Pending, HttpResponse>> ready;
  for (auto it = pending_.begin(); it != pending_.end();) {
    const int id = static_cast<int>(it->id);
    if (it->refused) {
      ready.emplace_back(std::move(*it), HttpResponse::failure(HttpResult::BadUrl, "the address is not one fetch may use"));
      it = pending_.erase(it);
      continue;
    }
    const int state = pilorin_http_state(id);
    if (state == 0) {
      ++it;
      continue;
    }
    HttpResponse response;
    const int status = pilorin_http_status(id);
    if (state == 1) {
      // The string gets its full size first, as the copy writes straight into its memory.
      std::string body(static_cast<std::size_t>(pilorin_http_body_length(id)), '\0');
      if (!body.empty()) pilorin_http_copy_body(id, body.data(), static_cast<int>(body.size()));
      if (status >= 200 && status < 300)
        response = HttpResponse::success(status, std::move(body));
      else
        response = HttpResponse::failure(HttpResult::HttpError, "the server answered " + std::to_string(status), status);
    } else {
      char text[256];
      const int n = pilorin_http_error(id, text, sizeof text);
      std::string error(text, n > 0 ? static_cast<std::size_t>(n) : 0);
      const HttpResult result = state == -2 ? HttpResult::TimedOut
                                : state == -3 ? HttpResult::TooLarge
                                              : HttpResult::NetworkError;
      // An error without text falls back to the name of the result, so the failure still carries a
      // message.
      response = HttpResponse::failure(result, error.empty() ? std::string(resultName(result)) : error, status);
    }
    // Must follow the copies of status, body and error above, since it deletes the entry they read
    // from.
    pilorin_http_drop(id);
    ready.emplace_back(std::move(*it), std::move(response));
    it = pending_.erase(it);
  }
  delivering_ = true;
  cancelledWhileDelivering_.clear();
  // Works on the local list, so a callback may call get() or cancel() and change pending_ without
  // disturbing this loop.
  for (auto& [p, response] : ready) {
    if (std::find(cancelledWhileDelivering_.begin(), cancelledWhileDelivering_.end(), p.id) !=
        cancelledWhileDelivering_.end())
      continue;
    if (p.done) p.done(response);
  }
  delivering_ = false;
}

}  // namespace platform
