// How the menu's screens meet a player's finger on a 360×640 phone: every control named, big
// enough and on the window, text readable; a tap anywhere on a control presses it; every
// picture the screens draw is served. Each screen is kept as a screenshot in test-artifacts/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  auditLayout,
  blockedCentres,
  screenshot,
  shownTexts,
  stored,
  tap,
  useGameServer,
  waitForText,
} from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

const PLAYER = returningPlayer('Sami', { Coins: 250, YourWins: 12 });

// Each screen: how to reach it from the one before, and a text that shows it is open.
const SCREENS = [
  { name: 'menu', go: async () => {}, shows: 'Free coins' },
  { name: 'play', go: (p) => tap(p, 'Play'), shows: 'Choose a game' },
  { name: 'settings', go: async (p) => (await tap(p, 'Back'), tap(p, 'Settings')), shows: 'Table colour' },
  { name: 'rules', go: (p) => tap(p, 'How to play'), shows: 'In turn, each seat puts the next card of its stack on the middle pile.' },
  { name: 'change-name', go: async (p) => (await tap(p, 'Close'), tap(p, 'Change name')), shows: 'Type your new name' },
  { name: 'avatars', go: async (p) => (await tap(p, 'Cancel'), await tap(p, 'Back'), tap(p, 'Avatars')), shows: 'Win matches to unlock more faces' },
  { name: 'shop', go: async (p) => (await tap(p, 'Back'), tap(p, 'Shop')), shows: 'Table frames' },
  { name: 'quit', go: async (p) => (await tap(p, 'Close'), tap(p, 'Quit')), shows: 'Leave the game?' },
];

test('the menu screens: controls named, 44 px or more and on the window, text 10 px or more', { timeout: 60000 }, async () => {
  const game = await openFrontEnd(browser, server, 'look', { values: PLAYER, query: '&seed=8&speed=4' });
  const { page, ctx } = game;
  await waitForText(page, '250');
  for (const s of SCREENS) {
    await s.go(page);
    await waitForText(page, s.shows);
    await screenshot(page, `front-end-screen-${s.name}`);
    const { smallTargets, outside, smallText, unnamed } = await auditLayout(page);
    assert.deepEqual({ screen: s.name, smallTargets, outside, smallText, unnamed }, { screen: s.name, smallTargets: [], outside: [], smallText: [], unnamed: [] });
  }
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});

test(
  'a tap on the middle of a control presses it (the shop coin, the page arrow, an avatar face)',
  { timeout: 60000 },
  async () => {
    const game = await openFrontEnd(browser, server, 'centres', { values: PLAYER, query: '&seed=8&speed=4' });
    const { page, ctx } = game;
    await waitForText(page, '250');
    assert.deepEqual(await blockedCentres(page), [], 'main screen');
    await page.touchscreen.tap(324, 26); // the Shop button's coin
    await waitForText(page, 'Table frames', 5000);
    await tap(page, 'Close');
    await tap(page, 'Avatars');
    await waitForText(page, 'Avatar 1');
    assert.deepEqual(await blockedCentres(page), [], 'avatar screen');
    for (const name of ['Avatar 2', 'Next page']) {
      const box = await page.locator(`#stage button[aria-label="${name}"]`).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    await page.waitForFunction(() => localStorage.getItem('pilorin:centres:s:SelectedAvatar') !== null, null, { timeout: 5000 });
    assert.ok(await stored(page, 'centres', 's', 'SelectedAvatar'));
    await waitForText(page, 'Avatar 5\n25 wins', 5000);  // locked: named in white over its shade
    assert.ok(!(await shownTexts(page)).includes('Avatar 1'), 'page 2 replaces page 1');
    await ctx.close();
  },
);

test(
  'every picture the menu screens draw is served',
  { timeout: 60000 },
  async () => {
    const game = await openFrontEnd(browser, server, 'pictures', { values: PLAYER, query: '&seed=8&speed=4' });
    const { page, ctx, missing, problems } = game;
    await waitForText(page, '250');
    await tap(page, 'Settings'); // the volume level pictures
    await waitForText(page, 'Table colour');
    await tap(page, 'Back');
    await tap(page, 'Avatars'); // the lock and the chosen mark
    await waitForText(page, 'Avatar 4\n15 wins');
    await tap(page, 'Avatar 1');
    await page.waitForFunction(() => localStorage.getItem('pilorin:pictures:s:SelectedAvatar') !== null);
    await page.waitForLoadState('networkidle');
    assert.deepEqual(missing, []);
    assert.deepEqual(problems, []);
    await ctx.close();
  },
);
