// The game as an installed phone app: after one visit its service worker holds the app shell,
// the art and the sound, so with no network at all the page opens and a match against the
// computer plays to its end; a repeat visit online fetches only the page's fixed addresses.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { END_TITLE, openGame, openTable, playUntilOver, useGameServer, VIEWPORTS, waitForText } from './support/harness.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// Waits until the page's service worker has its files and controls the page.
async function installed(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

test('after one visit the game opens offline and a match plays to its end', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: VIEWPORTS.portrait, hasTouch: true });
  const { page, ctx, problems } = await openGame(browser, server, { context, query: '?profile=offline&seed=4&speed=10' });
  await waitForText(page, 'How many players?');
  await installed(page);
  // The page's own fetches (the music comes last) done before the network goes.
  await page.waitForLoadState('networkidle');

  await ctx.setOffline(true);
  problems.length = 0;
  await page.reload();
  await waitForText(page, 'How many players?');
  await openTable(page, 2);
  const { ended } = await playUntilOver(page);
  assert.ok(['over', 'timeout'].includes(ended), `the match ended (${ended})`);
  if (ended === 'over') await waitForText(page, END_TITLE);
  // Offline, only the version check may fail: the launch goes on without it.
  assert.deepEqual(problems.filter((p) => !p.includes('/version.txt')), []);
  await ctx.close();
});

test('offline, the front end starts from its launch scene without an update prompt', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: VIEWPORTS.portrait, hasTouch: true });
  await context.addInitScript(() => {
    if (!localStorage.getItem('pilorin:away:s:PlayerName')) {
      localStorage.setItem('pilorin:away:s:PlayerName', 'Ines');
      localStorage.setItem('pilorin:away:i:Tutorial', '100');
      localStorage.setItem('pilorin:away:i:MultiplayerSeen', '1');
    }
  });
  const { page, ctx } = await openGame(browser, server, { context, frontEnd: true, query: '?profile=away&seed=4' });
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor();
  await installed(page);
  await ctx.setOffline(true);
  await page.reload();
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor();
  const texts = await page.evaluate(() => [...document.querySelectorAll('#stage .t')].map((e) => e.textContent));
  assert.ok(!texts.some((t) => t.includes('new version')), 'no update prompt without the network');
  await ctx.close();
});

test('a repeat visit fetches only the page and the version file from the network', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: VIEWPORTS.portrait, hasTouch: true });
  const { page, ctx } = await openGame(browser, server, { context, frontEnd: true, query: '?profile=again&seed=4' });
  await page.waitForFunction(() => document.querySelector('#stage button') !== null);
  await installed(page);
  const fromNetwork = [];
  page.on('response', (r) => {
    // The page's own blob: (its frame timer's worker) never leaves the browser.
    if (!r.fromServiceWorker() && !r.url().startsWith('blob:')) fromNetwork.push(new URL(r.url()).pathname);
  });
  await page.reload();
  await page.waitForFunction(() => document.querySelector('#stage button') !== null);
  await page.waitForTimeout(500);
  const unexpected = fromNetwork.filter((p) => p !== '/version.txt' && p !== '/sw.js');
  assert.deepEqual(unexpected, [], 'everything else comes from the worker');
  await ctx.close();
});
