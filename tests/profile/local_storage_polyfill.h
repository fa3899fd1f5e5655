#pragma once
#include <emscripten.h>

// Node has no localStorage: the web tests install a small one with the same contract, plus
// switches that make it refuse writes the way a browser does when its storage is full or
// blocked.
EM_JS(void, pilorin_test_install_local_storage, (), {
  var items = new Map();
  globalThis.pilorinStorageFull = false;
  globalThis.pilorinStorageBlocked = false;
  var check = function() {
    if (globalThis.pilorinStorageBlocked) {
      var blocked = new Error('blocked');
      blocked.name = 'SecurityError';
      throw blocked;
    }
  };
  globalThis.localStorage = {
    getItem: function(name) { check(); return items.has(name) ? items.get(name) : null; },
    setItem: function(name, value) {
      check();
      if (globalThis.pilorinStorageFull) {
        var full = new Error('full');
        full.name = 'QuotaExceededError';
        throw full;
      }
      items.set(String(name), String(value));
    },
    removeItem: function(name) { check(); items.delete(name); },
    clear: function() { items.clear(); },
    get length() { return items.size; },
    key: function(i) { return Array.from(items.keys())[i] || null; }
  };
});

EM_JS(void, pilorin_test_storage_full, (int full), { globalThis.pilorinStorageFull = !!full; });
EM_JS(void, pilorin_test_storage_blocked, (int blocked), {
  globalThis.pilorinStorageBlocked = !!blocked;
});

// Sets an item directly, as another tab or a hand edit would.
EM_JS(void, pilorin_test_storage_put, (const char* name, const char* value), {
  globalThis.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
});

// Number of items whose name starts with prefix.
EM_JS(int, pilorin_test_storage_count, (const char* prefix), {
  var start = UTF8ToString(prefix);
  var count = 0;
  for (var i = 0; i < globalThis.localStorage.length; ++i) {
    if (globalThis.localStorage.key(i).startsWith(start)) ++count;
  }
  return count;
});
