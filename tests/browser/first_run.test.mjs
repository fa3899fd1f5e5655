// A new player's first minutes in Chromium, at a phone's sizes and a desktop window: the name
// goes in with Enter, no tutorial hint covers a control it does not point at, each step shows
// its screen on top, and every way out (a refusal, the matchmaking wait, Quit, the rating)
// leads somewhere.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  blockedCentres,
  button,
  tapPoint,
  screenshot,
  shownTexts,
  stored,
  tap,
  useGameServer,
  VIEWPORTS,
  waitForNoText,
  waitForStored,
  waitForText,
} from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';

const SHOP_STEP = 'Welcome to Pilorin! Open the shop to see what your coins can buy.';
const AVATAR_STEP = 'Now pick a face for your seat.';
const CHOOSE_STEP = 'Tap a free avatar to wear it.';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// Whether a tap on the middle of each named control reaches it (the shop and its panels lie
// over the main screen on purpose, so the whole page is not the measure there).
async function centresInReach(page, names) {
  const out = [];
  for (const n of names) if (!(await tapPoint(page, n, 5000)).centre) out.push(n);
  return out;
}

const SIZES = { portrait: VIEWPORTS.portrait, tall: { width: 390, height: 844 }, desktop: VIEWPORTS.desktop };

for (const [name, viewport] of Object.entries(SIZES)) {
  test(`a first run at ${viewport.width}x${viewport.height}: Enter gives the name, no hint is in the way`, { timeout: 90000 }, async () => {
    const profile = `first-${name}`;
    const game = await openFrontEnd(browser, server, profile, { viewport, query: '&seed=5' });
    const { page, ctx } = game;
    await waitForText(page, 'What should we call you?');
    const field = page.getByPlaceholder('Your name');
    await field.fill('Nour');
    await field.press('Enter');
    await waitForStored(page, profile, 'i', 'Coins', '500');

    await waitForText(page, SHOP_STEP);
    await screenshot(page, `first-run-welcome-${name}`);
    assert.deepEqual(await blockedCentres(page), [], 'the welcome hint covers no control');
    assert.ok(!(await shownTexts(page)).includes('Play with people'), 'one prompt at a time');

    await tap(page, 'Open the shop');
    await waitForText(page, AVATAR_STEP);
    assert.deepEqual(await centresInReach(page, ['Table frames', 'Free coins', 'Close', 'Avatars']), [], 'the shop step covers no control');
    await tap(page, 'Table frames');
    await waitForText(page, 'Wooden frame');
    await screenshot(page, `first-run-frames-${name}`);
    assert.deepEqual(await centresInReach(page, ['Buy', 'Back']), [], 'no hint over the frames');
    const buys = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('#stage button')].filter((b) => b.getAttribute('aria-label') === 'Buy' && b.offsetParent);
      return shown.map((b) => {
        const r = b.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return hit === b || b.contains(hit);
      });
    });
    assert.deepEqual(buys, [true, true, true], 'every frame can be bought');
    await tap(page, 'Back');

    await tap(page, 'Avatars');
    await waitForStored(page, profile, 'i', 'Tutorial', '2');
    await waitForText(page, CHOOSE_STEP);
    await screenshot(page, `first-run-avatars-${name}`);
    assert.deepEqual(await blockedCentres(page), [], 'the avatar step covers no control');
    assert.ok(!(await shownTexts(page)).includes('Table frames'), 'the shop is closed under the avatar screen');

    // Back before choosing: the main screen, with nothing left open and no hint over it.
    await tap(page, 'Back');
    await waitForNoText(page, CHOOSE_STEP);
    await button(page, 'Quit').waitFor();
    assert.deepEqual(await blockedCentres(page), [], 'Settings and Quit are in reach');
    assert.ok(!(await shownTexts(page)).includes('Table frames'));
    await screenshot(page, `first-run-back-${name}`);

    await tap(page, 'Avatars');
    await tap(page, 'Avatar 1');
    await waitForStored(page, profile, 'i', 'Tutorial', '3');
    await tap(page, "Let's go");
    await waitForText(page, 'Daily bonus');
    assert.deepEqual(unexpectedProblems(game), []);
    await ctx.close();
  });
}

test('short of coins the refusal leads to free coins', { timeout: 60000 }, async () => {
  const profile = 'short';
  const game = await openFrontEnd(browser, server, profile, { values: returningPlayer('Ines', { Coins: 40 }), query: '&seed=2' });
  const { page, ctx } = game;
  await tap(page, 'Play');
  await tap(page, 'Play vs computer');
  await tap(page, '2 players');
  await waitForText(page, 'NOT ENOUGH MONEY TO GO AHEAD');
  await screenshot(page, 'first-run-not-enough-money');
  await tap(page, 'Free coins');
  await waitForText(page, 'Watch a short video and get 100 coins.');
  assert.ok(!(await shownTexts(page)).includes('NOT ENOUGH MONEY TO GO AHEAD'));
  assert.equal(await stored(page, profile, 'i', 'Coins'), '40');
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});

test('matchmaking can be left with the back key, and the fee comes back', { timeout: 60000 }, async () => {
  const profile = 'leaver';
  const game = await openFrontEnd(browser, server, profile, { values: returningPlayer('Ines', { Coins: 300 }), query: '&seed=2' });
  const { page, ctx } = game;
  await tap(page, 'Play');
  await tap(page, 'Play online');
  await tap(page, '3 players');
  await waitForText(page, 'Finding players for your table');
  await waitForStored(page, profile, 'i', 'Coins', '200');
  await button(page, 'Cancel').waitFor();
  await page.keyboard.press('Escape');
  await button(page, 'Play').waitFor();
  await waitForStored(page, profile, 'i', 'Coins', '300');
  assert.ok(!(await shownTexts(page)).includes('Leave the game?'), 'the same key press does not ask to quit');
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});

test('Quit in a browser tab says goodbye and the game can be opened again', { timeout: 60000 }, async () => {
  const profile = 'quitter';
  const game = await openFrontEnd(browser, server, profile, { values: returningPlayer('Ines'), query: '&seed=2' });
  const { page, ctx } = game;
  await tap(page, 'Quit');
  await tap(page, 'Yes');
  const farewell = page.getByText('Thanks for playing. See you soon!');
  await farewell.waitFor();
  assert.ok(!(await page.locator('#stage').isVisible()), 'the game is gone from the page');
  await screenshot(page, 'first-run-farewell');
  await page.getByRole('button', { name: 'Play again' }).click();
  await button(page, 'Play').waitFor();
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});

// A deployment that names no store page (the server's --store-url): the button opens the
// game's own page, never a made-up address.
test('Settings, Rate the game opens the game\'s own page when the deployment names no store', { timeout: 60000 }, async () => {
  const profile = 'rater';
  const game = await openFrontEnd(browser, server, profile, { values: returningPlayer('Ines'), query: '&seed=2' });
  const { page, ctx } = game;
  await tap(page, 'Settings');
  const [store] = await Promise.all([ctx.waitForEvent('page', { timeout: 10000 }), tap(page, 'Rate the game')]);
  await store.waitForLoadState();
  assert.equal(new URL(store.url()).origin, new URL(server.url).origin, `the game's own page: ${store.url()}`);
  await store.close();
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});
