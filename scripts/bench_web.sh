#!/usr/bin/env bash
# Figures of the browser build (a benchmark, not a test: it asserts nothing):
#   - download size: gzipped WebAssembly and JavaScript           (target <= 300 KB)
#   - time to the first interactive frame, headless Chromium, loopback (target <= 500 ms)
#   - the engine's frame for the five-seat table, in WebAssembly   (target <= 100 us)
#   - the page's DOM work per frame while a five-seat match plays  (target <= 1 ms)
# Needs `make web` and the native server (`make native`).
set -euo pipefail
cd "$(dirname "$0")/.."
root="${PILORIN_WEB_ROOT:-build/web-root}"
if [ ! -f "$root/sw.js" ]; then
  echo "bench_web: $root is not assembled; run 'make web'" >&2
  exit 1
fi

gz() { gzip -9 -c "$1" | wc -c; }
wasm=$(gz "$(ls "$root"/pilorin.*.wasm)")
glue=$(gz "$(ls "$root"/pilorin.*.js)")
bridge=0
for f in "$root"/*.mjs; do bridge=$((bridge + $(gz "$f"))); done
echo "== size (gzip -9)"
printf '  pilorin.wasm  %7d B\n  pilorin.js    %7d B\n  bridge *.mjs  %7d B\n' "$wasm" "$glue" "$bridge"
total=$((wasm + glue + bridge))
awk -v t="$total" 'BEGIN { printf "  total         %7d B = %.1f KB   (target <= 300 KB)\n", t, t / 1024 }'
br=0
for f in "$root"/pilorin.*.wasm.br "$root"/pilorin.*.js.br "$root"/*.mjs.br; do br=$((br + $(stat -c %s "$f"))); done
awk -v t="$br" 'BEGIN { printf "  as served (Brotli variants)   %.1f KB\n", t / 1024 }'

PILORIN_WEB_ROOT="$root" node --input-type=module - <<'JS'
const { startGameServer, launchBrowser, button, waitForText } = await import(
  `${process.cwd()}/tests/browser/support/harness.mjs`);
const server = await startGameServer();
const browser = await launchBrowser();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  // A fresh context each time: nothing cached.
  const firsts = [];
  for (let i = 0; i < 7; i++) {
    const ctx = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await ctx.newPage();
    await page.goto(`${server.url}?profile=bench${i}&chooser=1`);
    await button(page, '2 Players').waitFor();
    firsts.push(await page.evaluate(() => window.pilorin.stats.firstFrameMs));
    await ctx.close();
  }
  console.log('== first interactive frame (navigation start to the seat buttons drawn, cold cache)');
  console.log(`  median ${median(firsts).toFixed(0)} ms, all ${firsts.map((x) => x.toFixed(0)).join(' ')}   (target <= 500 ms)`);

  // A phone on a slow network: 1.6 Mbps down, 150 ms round trip, the CPU four times slower.
  // First launch (the name entry is the first screen to tap) and a returning player (the
  // menu): the first frame, the first button to tap, that screen complete with its art, and
  // every byte the page fetched (as sent, compressed, WebSocket aside) to that moment; then
  // the whole first visit with the sound, the service worker's precache, and a repeat visit,
  // which the service worker serves.
  const phoneVisit = async (query, text, returning) => {
    const phone = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
    const page = await phone.newPage();
    const cdp = await phone.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    // Every byte as it came: a finished request counts whole (headers and body as sent), one
    // still under way at the moment counts the chunks it has received by then.
    const finished = [];  // [ms since navigation start, encoded bytes]
    const chunks = new Map();  // request id -> [[ms, encoded bytes]] until it finishes
    let navStart = 0;
    const sinceNav = (t) => (t - navStart) * 1000;
    cdp.on('Network.requestWillBeSent', (e) => { if (!navStart && e.type === 'Document') navStart = e.timestamp; });
    cdp.on('Network.dataReceived', (e) => {
      if (!chunks.has(e.requestId)) chunks.set(e.requestId, []);
      chunks.get(e.requestId).push([sinceNav(e.timestamp), e.encodedDataLength]);
    });
    cdp.on('Network.loadingFinished', (e) => {
      finished.push([sinceNav(e.timestamp), e.encodedDataLength, e.requestId]);
    });
    // Seen from outside the page (the same for any build): the first shown button that takes
    // presses, and when the pictures shown at that moment have all come.
    await phone.addInitScript(() => {
      const seen = { tap: 0, art: 0 };
      window.__firstTap = seen;
      const look = () => {
        if (seen.tap) return;
        const b = [...document.querySelectorAll('#stage button')].find((e) => e.offsetParent !== null && !e.disabled);
        if (!b) return;
        seen.tap = performance.now();
        const urls = new Set();
        for (const el of document.querySelectorAll('#stage .img')) {
          const m = el.offsetParent !== null && /url\("([^"#]+)/.exec(el.style.backgroundImage);
          if (m) urls.add(m[1]);
        }
        Promise.all([...urls].map((u) => new Promise((done) => {
          const img = new Image();
          img.onload = img.onerror = done;
          img.src = u;
        }))).then(() => { seen.art = performance.now(); });
      };
      new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true });
    });
    if (returning) {
      await phone.addInitScript(() => {
        for (const [k, v] of Object.entries({ PlayerName: 'Ann', Tutorial: 100, MultiplayerSeen: 1 }))
          localStorage.setItem(`pilorin:benchback:${typeof v === 'number' ? 'i' : 's'}:${k}`, String(v));
      });
    }
    await page.goto(`${server.url}${query}`);
    await waitForText(page, text, 60000);
    await page.waitForFunction(() => window.__firstTap.art > 0, null, { timeout: 60000 });
    const s = await page.evaluate(() => ({ first: window.pilorin.stats.firstFrameMs, tap: window.__firstTap.tap, art: window.__firstTap.art }));
    const upTo = (ms) => {
      const done = finished.filter(([t]) => t <= ms + 1);
      const whole = new Set(done.map(([, , id]) => id));
      let n = done.reduce((sum, [, b]) => sum + b, 0);
      for (const [id, cs] of chunks) if (!whole.has(id)) n += cs.filter(([t]) => t <= ms + 1).reduce((sum, [, b]) => sum + b, 0);
      return n;
    };
    await phone.close();
    return { ...s, bytes: upTo(s.art) };
  };
  for (const [label, query, text, returning] of [
    ['first launch, name entry', '?profile=benchfirst', 'What should we call you?', false],
    ['returning player, menu', '?profile=benchback', 'Play', true],
  ]) {
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await phoneVisit(`${query}&seed=${i}`, text, returning));
    const m = (k) => median(runs.map((r) => r[k]));
    console.log(`== a phone (1.6 Mbps, 150 ms, 4x CPU), ${label}, median of 3`);
    console.log(`  first frame ${m('first').toFixed(0)} ms, first button to tap ${m('tap').toFixed(0)} ms (goal <= 1600 ms), that screen complete with its art ${m('art').toFixed(0)} ms (goal <= 2000 ms)`);
    console.log(`  bytes to that moment ${(m('bytes') / 1024).toFixed(1)} KB`);
  }

  {
    const phone = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
    const page = await phone.newPage();
    const cdp = await phone.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const sent = new Map();
    const fromWorker = new Set();
    cdp.on('Network.responseReceived', (e) => { if (e.response.fromServiceWorker) fromWorker.add(e.requestId); });
    cdp.on('Network.loadingFinished', (e) => sent.set(e.requestId, e.encodedDataLength));
    const bytes = () => [...sent].filter(([id]) => !fromWorker.has(id)).reduce((t, [, n]) => t + n, 0);
    // The service worker's own downloads (its precache) are not the page's: counted apart.
    let workerBytes = 0;
    let workerRequests = 0;
    phone.on('requestfinished', async (r) => {
      if (!r.serviceWorker()) return;
      workerRequests++;
      workerBytes += (await r.sizes().catch(() => ({ responseBodySize: 0, responseHeadersSize: 0 }))).responseBodySize;
    });
    const t0 = Date.now();
    await page.goto(`${server.url}?profile=benchphone`);
    await waitForText(page, 'What should we call you?', 60000);
    await page.waitForFunction(() => window.pilorin.stats.artMs > 0, null, { timeout: 60000 });
    const shown = await page.evaluate(() => ({ art: window.pilorin.stats.artMs, first: window.pilorin.stats.firstFrameMs, tap: window.pilorin.stats.tappableMs }));
    const firstScreen = bytes();
    // The music is the last thing the page asks for.
    await page.waitForFunction(
      () => performance.getEntriesByType('resource').some((e) => e.name.includes('/sound/music') && e.responseEnd > 0),
      null, { timeout: 120000 });
    await page.waitForTimeout(1000);
    const firstLoad = bytes();
    console.log('== a phone: 1.6 Mbps, 150 ms round trip, 4x CPU slowdown, first visit');
    console.log(`  first frame ${shown.first.toFixed(0)} ms, first button ${(shown.tap ?? NaN).toFixed(0)} ms, the name entry with its art ${shown.art.toFixed(0)} ms   (goal <= 2000 ms)`);
    console.log(`  bytes to the first screen ${(firstScreen / 1024).toFixed(1)} KB, the page's whole first load with the sound ${(firstLoad / 1024).toFixed(1)} KB   (goal <= 400 KB)`);
    console.log(`  (wall clock to the name entry ${Date.now() - t0} ms including the driver's own waits)`);
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.waitForTimeout(3000); // the worker's own precache downloads
    console.log(`  then the service worker's precache for offline play: ${workerRequests} requests, ${(workerBytes / 1024).toFixed(1)} KB more, after the page has all it needs`);
    sent.clear();
    fromWorker.clear();
    const networkPaths = [];
    cdp.on('Network.responseReceived', (e) => { if (!e.response.fromServiceWorker) networkPaths.push(new URL(e.response.url).pathname); });
    await page.reload();
    await waitForText(page, 'What should we call you?', 60000);
    await page.waitForFunction(() => window.pilorin.stats.artMs > 0, null, { timeout: 60000 });
    const again = await page.evaluate(() => ({ art: window.pilorin.stats.artMs, first: window.pilorin.stats.firstFrameMs, tap: window.pilorin.stats.tappableMs }));
    await page.waitForTimeout(3000);
    console.log(`== repeat visit: ${(bytes() / 1024).toFixed(1)} KB from the network (${[...new Set(networkPaths)].join(' ') || 'nothing'}), the rest from the service worker   (goal: only index.html and version.txt)`);
    console.log(`  first frame ${again.first.toFixed(0)} ms, first button ${(again.tap ?? NaN).toFixed(0)} ms, the name entry with its art ${again.art.toFixed(0)} ms (same phone, one run)`);
    await phone.close();
  }

  const ctx = await browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await ctx.newPage();
  await page.goto(`${server.url}?profile=benchplay&seed=11&chooser=1`);
  await button(page, '2 Players').waitFor();
  const engine = [];
  const full = [];
  for (let i = 0; i < 5; i++) {
    engine.push(await page.evaluate(() => window.pilorin.bench(3000, 0)));
    full.push(await page.evaluate(() => window.pilorin.bench(3000, 1)));
  }
  console.log('== five-seat table frame in WebAssembly (3000 frames of tables in play, median of 5)');
  console.log(`  engine frame              ${median(engine).toFixed(1)} us   (target <= 100 us)`);
  console.log(`  + display list and diff   ${median(full).toFixed(1)} us`);

  // A real match at the real clock: the page's DOM work per frame while it plays.
  await button(page, '5 Players').click();
  await waitForText(page, 'Your\nTurn');
  const from = await page.evaluate(() => ({ frames: window.pilorin.stats.frames, ms: window.pilorin.stats.domMs }));
  const until = Date.now() + 10000;
  while (Date.now() < until) {
    const put = button(page, 'PUT');
    if (await put.isVisible()) await put.click({ timeout: 1000 }).catch(() => {});
    await page.waitForTimeout(100);
  }
  const dom = await page.evaluate((f) => {
    const s = window.pilorin.stats;
    const n = Math.min(s.frames - f.frames, s.samples.length);
    const xs = [];
    for (let i = 0; i < n; i++) xs.push(s.samples[(s.frames - i) % s.samples.length]);
    xs.sort((a, b) => a - b);
    return { frames: s.frames - f.frames, mean: (s.domMs - f.ms) / (s.frames - f.frames), p99: xs[Math.floor(xs.length * 0.99)], max: xs.at(-1), nodes: s.nodes };
  }, from);
  console.log(`== DOM work per frame, five-seat match for 10 s (${dom.frames} frames, ${dom.nodes} elements)`);
  console.log(`  mean ${(dom.mean * 1000).toFixed(0)} us, p99 ${(dom.p99 * 1000).toFixed(0)} us, max ${(dom.max * 1000).toFixed(0)} us   (target <= 1 ms)`);
  console.log('  (the page clock ticks in steps of about 100 us, so single frames read as 0 or 100, 200, ...)');
  await ctx.close();
} finally {
  await browser.close();
  await server.close();
}
JS
