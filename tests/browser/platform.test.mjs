// What the page does for the game besides drawing: sound after the first tap, the screen kept
// awake at the table, the page options, the keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { button, openGame, openTable, useGameServer, waitForNoText, waitForText } from './support/harness.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// Records the page's wake lock requests instead of asking the system.
const FAKE_WAKE_LOCK = () => {
  window.wakeLockRequests = [];
  Object.defineProperty(navigator, 'wakeLock', {
    value: {
      request: async (type) => {
        window.wakeLockRequests.push(type);
        const lock = new EventTarget();
        lock.released = false;
        lock.release = async () => {
          lock.released = true;
        };
        return lock;
      },
    },
  });
};

test('the music starts with the first tap and plays on, once, into the table', async () => {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  await context.addInitScript(FAKE_WAKE_LOCK);
  const { page, problems } = await openGame(browser, server, { query: '?profile=sound&seed=2&speed=4', context });
  await waitForText(page, 'How many players?');
  assert.equal(await page.evaluate(() => window.pilorin.audio.unlocked), false, 'no sound before a gesture');
  assert.equal(await page.evaluate(() => window.pilorin.keepAwake.wanted), false);
  await openTable(page, 2);
  await page.waitForFunction(() => {
    const s = [...window.pilorin.audio.sources.values()].find((x) => x.clip === 'music');
    return s && s.node !== null;
  });
  // The table brings a sound object of its own, which removes itself: never heard.
  assert.equal(await page.evaluate(() => window.pilorin.audio.plays.get('music')), 1);
  assert.deepEqual(await page.evaluate(() => window.wakeLockRequests), ['screen']);
  assert.equal(await page.evaluate(() => window.pilorin.keepAwake.held), true);
  assert.deepEqual(problems, []);
  await context.close();
});

test('page options out of range are ignored with a note, and the game runs', async () => {
  const { page, problems, ctx, logs: notes } = await openGame(browser, server, {
    query: '?speed=500&seed=x1&profile=..%2Fother',
  });
  await waitForText(page, 'How many players?');
  await page.waitForFunction(() => window.pilorin.stats.frames > 2);
  assert.ok(notes.some((n) => n.includes('speed=500 ignored')), notes.join('\n'));
  assert.ok(notes.some((n) => n.includes('seed=x1 ignored')));
  // The rejected profile name falls back to the default profile.
  await openTable(page, 2);
  assert.equal(await page.evaluate(() => localStorage.getItem('pilorin:default:i:No')), '2');
  assert.deepEqual(problems, []);
  await ctx.close();
});

test('the page shows a loading state, then the game with its manifest and icons', async () => {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await context.newPage();
  // Hold the WebAssembly back to see the loading state.
  let release;
  const held = new Promise((ok) => (release = ok));
  await page.route('**/pilorin.*.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(`${server.url}?profile=loading&chooser=1`);
  await page.getByRole('status').getByText('Loading…').waitFor();
  release();
  await waitForText(page, 'How many players?');
  assert.equal(await page.getByRole('status').isVisible(), false);
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel=manifest]').href;
    return (await fetch(href)).json();
  });
  assert.equal(manifest.name, 'Pilorin: Family Card Game');
  assert.equal(manifest.display, 'standalone');
  for (const icon of manifest.icons) {
    const ok = await page.evaluate(async (src) => (await fetch(src)).ok, icon.src);
    assert.ok(ok, icon.src);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'));
  await context.close();
});

test('Escape is the back key and the arrows never scroll the page', async () => {
  const { page, problems, ctx } = await openGame(browser, server, { query: '?profile=keys&seed=4&speed=4' });
  await openTable(page, 3);
  for (const key of ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => [window.scrollX, window.scrollY].join()), '0,0');
  await page.keyboard.press('Escape');
  await waitForText(page, 'PAUSED');
  await button(page, 'Resume').click();
  await waitForNoText(page, 'PAUSED');
  assert.deepEqual(problems, []);
  await ctx.close();
});
