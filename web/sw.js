// The game's service worker (the template: tools/web_release.mjs fills in the cache name and
// the list of files when the web root is put together, tools/precache_bundle.mjs moves the
// pictures into one bundle that the install unpacks). It keeps the app shell, the art and
// the sound, so the installed game opens with no network and the table against the computer
// plays offline. Every file but the page has a name that carries its content's hash, so what
// is cached is never stale; a new build comes with a new worker, which waits until the game's
// pages are closed and takes over at the next launch.
const CACHE = '__CACHE__';
const PRECACHE = [/* __PRECACHE__ */];
const BUNDLES = [];

const TYPES = { svg: 'image/svg+xml', json: 'application/json' };

// A bundle is {"path": "text", …}: each file goes into the cache under its own address, as if
// fetched alone.
async function unpack(cache, bundle) {
  const response = await fetch(bundle);
  if (!response.ok) throw new Error(`${bundle}: HTTP ${response.status}`);
  const files = await response.json();
  await Promise.all(
    Object.entries(files).map(([file, text]) => {
      const type = TYPES[file.slice(file.lastIndexOf('.') + 1)];
      if (!type || typeof text !== 'string') throw new Error(`${bundle}: ${file} cannot be unpacked`);
      return cache.put(new Request(new URL(file, self.location).href), new Response(text, { headers: { 'Content-Type': type } }));
    }),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => Promise.all([cache.addAll(PRECACHE), ...BUNDLES.map((b) => unpack(cache, b))])),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('pilorin-') && k !== CACHE).map((k) => caches.delete(k)))),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The published version always comes from the network: the launch's update prompt compares
  // it with the running build (offline the check fails, and the game goes on).
  if (url.pathname.endsWith('/version.txt')) return;
  if (request.mode === 'navigate') {
    // The page of this worker's build, whatever the address's options say.
    event.respondWith(caches.match('index.html', { cacheName: CACHE }).then((page) => page || fetch(request)));
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request).then(
        (hit) =>
          hit ||
          fetch(request).then((response) => {
            // A clip or picture fetched on the way (the WAV fallback) is kept for next time.
            if (response.ok && response.type === 'basic') cache.put(request, response.clone());
            return response;
          }),
      ),
    ),
  );
});
