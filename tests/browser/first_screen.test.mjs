// What the page asks for on the way to the first screen a player can tap, and in which order:
// the first screens' pictures wait until the WebAssembly is in (on a slow link they would share
// its bandwidth) and for the launch's version check, are asked for while the launch scene
// still shows, and are every picture that first screen shows (the name entry on a first
// launch, the menu for a returning player).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { contextWithProfile, openGame, useGameServer, VIEWPORTS, waitForText, webRoot } from './support/harness.mjs';
import { returningPlayer } from './support/front_end.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// The list the page carries, with the release's names.
function firstArt() {
  const page = readFileSync(join(webRoot, 'index.html'), 'utf8');
  const m = /<script type="application\/json" id="first-art">([^<]*)<\/script>/.exec(page);
  assert.ok(m, 'the page names the first screens\' pictures');
  return JSON.parse(m[1]).map((p) => `/${p}`);
}

// The pictures shown now, as paths.
const shownPictures = (page) =>
  page.evaluate(() => {
    const urls = new Set();
    for (const el of document.querySelectorAll('#stage .img')) {
      const m = el.offsetParent !== null && /url\("([^"#]+)/.exec(el.style.backgroundImage);
      if (m) urls.add(new URL(m[1], location.href).pathname);
    }
    return [...urls].sort();
  });

const CASES = [
  { label: 'a first launch (the name entry)', profile: 'firstscreen-new', values: null, text: 'What should we call you?' },
  { label: 'a returning player (the menu)', profile: 'firstscreen-back', values: returningPlayer('Ines'), text: 'Play' },
];

for (const c of CASES) {
  test(`${c.label}: the first screen's pictures wait for the WebAssembly and are asked for before that screen`, async () => {
    const listed = firstArt();
    const context = c.values
      ? await contextWithProfile(browser, c.profile, c.values, { viewport: VIEWPORTS.portrait })
      : await browser.newContext({ viewport: VIEWPORTS.portrait, hasTouch: true });
    // The launch scene's own pictures, as its first frame puts them on the page (the first
    // change to the stage; the observer runs before any later frame).
    await context.addInitScript(() => {
      new MutationObserver((_, observer) => {
        const stage = document.getElementById('stage');
        if (!stage || stage.childElementCount === 0) return;
        observer.disconnect();
        window.__launchPictures = [...stage.querySelectorAll('.img')]
          .map((el) => /url\("([^"#]+)/.exec(el.style.backgroundImage))
          .filter(Boolean)
          .map((m) => new URL(m[1], location.href).pathname);
      }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    let release;
    const held = new Promise((ok) => (release = ok));
    await context.route('**/pilorin.*.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const whileHeld = [];
    const asked = [];
    let holding = true;
    context.on('request', (r) => {
      const path = new URL(r.url()).pathname;
      asked.push(path);
      if (holding) whileHeld.push(path);
    });
    const { page, ctx, problems } = await openGame(browser, server, { context, frontEnd: true, query: `?profile=${c.profile}&seed=3` });
    // The page has loaded (every request its HTML makes is out) and its script waits for the
    // WebAssembly: none of the listed pictures may have gone yet.
    await page.waitForFunction(() => window.pilorin !== undefined);
    assert.deepEqual(whileHeld.filter((p) => listed.includes(p)), [], 'no listed picture before the WebAssembly');
    assert.ok(whileHeld.some((p) => /\/pilorin\.[0-9a-f]+\.wasm$/.test(p)), 'the WebAssembly is asked for at once');
    holding = false;
    release();

    await waitForText(page, c.text);
    const shown = await shownPictures(page);
    assert.ok(shown.length >= 3, `the screen shows its pictures: ${shown}`);
    // When each address was first asked for (the screen's own use of a picture may add a
    // later entry).
    const timing = await page.evaluate(() => {
      const asked = {};
      for (const e of performance.getEntriesByType('resource')) {
        const p = new URL(e.name).pathname;
        asked[p] = Math.min(asked[p] ?? Infinity, e.startTime);
      }
      return { tappable: window.pilorin.stats.tappableMs, asked };
    });
    for (const p of shown) {
      assert.ok(p in timing.asked, `${p} was fetched`);
      assert.ok(timing.asked[p] < timing.tappable, `${p} asked for before the screen (${timing.asked[p].toFixed(0)} >= ${timing.tappable.toFixed(0)} ms)`);
    }
    // Kept in step with the game: the first screen shows nothing the page does not name (the
    // logo is the loading screen's own, in the HTML).
    assert.deepEqual(shown.filter((p) => !listed.includes(p) && !p.startsWith('/art/logo.')), [], 'every picture of the first screen is listed');
    // The launch's version check goes out before the pictures the page asks for (those the
    // launch scene shows come with its first frame): behind them, on a link of few
    // connections, its answer could miss the launch's move and with it the update prompt.
    const launch = await page.evaluate(() => window.__launchPictures);
    assert.ok(Array.isArray(launch), 'the launch scene was seen');
    const version = asked.indexOf('/version.txt');
    assert.ok(version >= 0, 'the launch checks the version');
    const before = asked.slice(0, version).filter((p) => listed.includes(p) && !launch.includes(p));
    assert.deepEqual(before, [], `the version check before the pictures: ${asked}`);
    assert.deepEqual(problems, []);
    await ctx.close();
  });
}
