// A new player's first menu visit in Chromium: after the name, the tutorial asks for the shop,
// then the avatar screen, then an avatar; its closing panel leads to the daily bonus. The
// stored "Tutorial" stage and the coins are read back from the page's profile.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  button,
  screenshot,
  shownTexts,
  stored,
  tap,
  useGameServer,
  waitForNoText,
  waitForStored,
  waitForText,
} from './support/harness.mjs';
import { openFrontEnd, unexpectedProblems } from './support/front_end.mjs';

const SHOP_STEP = 'Welcome to Pilorin! Open the shop to see what your coins can buy.';
const AVATAR_STEP = 'Now pick a face for your seat.';
const CHOOSE_STEP = 'Tap a free avatar to wear it.';
const DONE_TITLE = "You're all set!";
const INTRO_TITLE = 'Play with people';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

test('after the name the tutorial walks shop, avatar screen and avatar, then pays the daily bonus once', { timeout: 60000 }, async () => {
  const profile = 'pupil';
  // The real clock: the bonus panel closes itself 3 s after it shows, long enough to see it.
  const game = await openFrontEnd(browser, server, profile, { query: '&seed=7' });
  const { page, ctx } = game;
  const tutorial = () => stored(page, profile, 'i', 'Tutorial');

  await waitForText(page, 'What should we call you?');
  await screenshot(page, 'front-end-name-entry');
  await page.getByPlaceholder('Your name').fill('Nour');
  await tap(page, "Let's play");
  await waitForStored(page, profile, 'i', 'Coins', '500');

  // The first menu: the shop step alone; the multiplayer introduction waits for the play screen.
  await waitForText(page, SHOP_STEP);
  await screenshot(page, 'front-end-menu-first-visit');
  assert.ok(!(await shownTexts(page)).includes(INTRO_TITLE), 'one prompt at a time');
  assert.equal(await tutorial(), null, 'the tutorial starts at stage 0 (unset)');
  await screenshot(page, 'front-end-tutorial-shop-step');

  // The avatar screen before the shop does not count.
  await tap(page, 'Avatars');
  await waitForText(page, 'Win matches to unlock more faces');
  assert.equal(await tutorial(), null, 'the avatar screen at stage 0 does not advance the tutorial');
  await tap(page, 'Back');
  await waitForText(page, SHOP_STEP);

  // Step 0 → 1: the shop opens and the next step points at the avatars.
  await tap(page, 'Open the shop');
  await waitForStored(page, profile, 'i', 'Tutorial', '1');
  await waitForText(page, 'Table frames');
  await waitForText(page, AVATAR_STEP);
  await waitForNoText(page, SHOP_STEP);
  await screenshot(page, 'front-end-tutorial-avatar-step');

  // Step 1 → 2: the avatar screen (the step's own button; the menu's lies under the shop),
  // after a look at the frames: the step's button is in the shop, not over the frames.
  await tap(page, 'Avatars');
  await waitForStored(page, profile, 'i', 'Tutorial', '2');
  await waitForText(page, 'Win matches to unlock more faces');
  await waitForText(page, CHOOSE_STEP);
  await screenshot(page, 'front-end-tutorial-choose-step');

  // Step 2 → 3: a free avatar is worn and the closing panel shows.
  await tap(page, 'Avatar 2');
  await waitForStored(page, profile, 'i', 'Tutorial', '3');
  assert.equal(await stored(page, profile, 'i', 'AvatarIndex'), '1');
  assert.ok(await stored(page, profile, 's', 'SelectedAvatar'), 'the chosen avatar is stored');
  await waitForText(page, DONE_TITLE);
  await waitForNoText(page, CHOOSE_STEP);
  await screenshot(page, 'front-end-tutorial-done');

  // Dismissing it: back on the main screen, the daily check pays 100 coins once and the panel
  // closes itself.
  assert.equal(await stored(page, profile, 's', 'LastDay'), null);
  await tap(page, "Let's go");
  await waitForText(page, 'Daily bonus');
  await waitForStored(page, profile, 'i', 'Coins', '600');
  assert.ok(await stored(page, profile, 's', 'LastDay'), 'the day of the bonus is stored');
  await screenshot(page, 'front-end-daily-bonus');
  await waitForNoText(page, 'Daily bonus', 10000);
  await waitForText(page, '600');
  assert.ok(['99', '100'].includes(await tutorial()), `the tutorial is over (stage ${await tutorial()})`);
  const texts = await shownTexts(page);
  for (const t of [DONE_TITLE, SHOP_STEP, AVATAR_STEP, CHOOSE_STEP]) assert.ok(!texts.includes(t), `${t} is gone`);
  assert.ok(await button(page, 'Play').isVisible(), 'the main screen is back');
  assert.equal(await stored(page, profile, 'i', 'Coins'), '600', 'the bonus is paid once in the visit');

  // The next visit: no tutorial, no second bonus on the same day.
  await page.reload();
  await waitForStored(page, profile, 'i', 'Tutorial', '100');
  await waitForText(page, '600');
  const again = await shownTexts(page);
  for (const t of ['Daily bonus', DONE_TITLE, SHOP_STEP]) assert.ok(!again.includes(t), `${t} does not come back`);
  assert.equal(await stored(page, profile, 'i', 'Coins'), '600');
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});
