#pragma once
#include <emscripten.h>

// Node has no localStorage: the web tests install a small one with the same contract, plus
// switches that make it refuse writes the way a browser does when its storage is full or
// blocked, the page's storage events (another tab's writes) and a count of the reads.
EM_JS(void, pilorin_test_install_local_storage, (), {
  var items = new Map();
  globalThis.pilorinStorageFull = false;
  globalThis.pilorinStorageBlocked = false;
  globalThis.pilorinStorageReads = 0;
  var listeners = (globalThis.pilorinStorageListeners = new Set());
  globalThis.addEventListener = function(type, f) { if (type === 'storage') listeners.add(f); };
  globalThis.removeEventListener = function(type, f) { if (type === 'storage') listeners.delete(f); };
  var check = function() {
    if (globalThis.pilorinStorageBlocked) {
      var blocked = new Error('blocked');
      blocked.name = 'SecurityError';
      throw blocked;
    }
  };
  globalThis.localStorage = {
    getItem: function(name) {
      check();
      globalThis.pilorinStorageReads++;
      return items.has(name) ? items.get(name) : null;
    },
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

// Sets an item directly, as another tab would: the page then gets a storage event.
EM_JS(void, pilorin_test_storage_put, (const char* name, const char* value), {
  var key = UTF8ToString(name);
  globalThis.localStorage.setItem(key, UTF8ToString(value));
  var event = { type: 'storage', key: key };
  Array.from(globalThis.pilorinStorageListeners || []).forEach(function(f) { f(event); });
});

// Sets an item behind the page's back, with no event (a hand edit in the browser's tools).
EM_JS(void, pilorin_test_storage_put_quietly, (const char* name, const char* value), {
  globalThis.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
});

// How many times the storage was read since it was installed.
EM_JS(int, pilorin_test_storage_reads, (), { return globalThis.pilorinStorageReads; });

// How many storage listeners the page holds.
EM_JS(int, pilorin_test_storage_listeners, (), {
  return globalThis.pilorinStorageListeners ? globalThis.pilorinStorageListeners.size : 0;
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
