// The menu's coin economy in Chromium, as a player meets it: buying a table frame with coins or
// trophies, and the rewarded video of the house ads that pays 100 coins when watched to the end.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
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
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';

const GIFT_TEXT = 'Watch a short video and get 100 coins.';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

const player = (extra) => returningPlayer('Lea', extra);

async function openFramesPanel(page) {
  await tap(page, 'Shop');
  await tap(page, 'Table frames');
  await waitForText(page, 'Wooden frame');
}

describe('buying a frame', () => {
  // The Wooden frame costs 500 coins or 20 trophies.
  const cases = [
    { name: 'exactly its price in coins', pay: 'Pay with coins', balance: 'Coins', have: 500, left: 0, message: 'The Wooden Frame is Unlocked.' },
    { name: 'exactly its price in trophies', pay: 'Pay with trophies', balance: 'Trophies', have: 20, left: 0, message: 'The Wooden Frame is Unlocked.' },
    { name: 'one coin short', pay: 'Pay with coins', balance: 'Coins', have: 499, left: 499, message: 'Not Enough Money' },
    { name: 'one trophy short', pay: 'Pay with trophies', balance: 'Trophies', have: 19, left: 19, message: 'Not Enough To Buy' },
  ];
  for (const c of cases) {
    test(`with ${c.name}`, { timeout: 60000 }, async () => {
      const profile = `frame${c.balance}${c.have}`;
      const game = await openFrontEnd(browser, server, profile, { values: player({ [c.balance]: c.have }), query: '&seed=2&speed=4' });
      const { page, ctx } = game;
      await waitForText(page, String(c.have));
      await openFramesPanel(page);
      const wooden = button(page, 'Wooden frame');
      assert.ok(await wooden.isDisabled(), 'a frame not bought cannot be chosen');
      const shots = c.left === 0 && c.balance === 'Coins';
      if (shots) await screenshot(page, 'front-end-frames');

      // The Wooden entry's Buy (the first of three).
      await button(page, 'Buy').first().click();
      await waitForText(page, 'Buy this frame');
      await waitForText(page, '500');
      await waitForText(page, '20');
      if (shots) await screenshot(page, 'front-end-buy-frame');
      await tap(page, c.pay);
      await waitForText(page, c.message);
      if (shots) await screenshot(page, 'front-end-frame-bought');
      assert.equal(await stored(page, profile, 'i', c.balance), String(c.left));
      assert.equal(c.left === 0, (await shownTexts(page)).includes('Buy this frame') === false, 'a purchase closes its dialog');
      const bought = c.left === 0;
      assert.equal(await stored(page, profile, 's', 'Wodden'), bought ? 'Unlocked' : null);
      assert.equal(await stored(page, profile, 's', 'Rocky'), null, 'the other frames stay locked');
      assert.equal(await stored(page, profile, 's', 'Golden'), null);
      await tap(page, 'OK');
      await waitForNoText(page, c.message);
      // Bought, the purchase dialog has closed with the message; refused, it offers the other
      // way to pay until Back.
      if (!bought) await tap(page, 'Back');
      await waitForNoText(page, 'Buy this frame');

      if (bought) {
        // Unlocked: the entry's Buy is gone and the entry itself chooses the frame.
        await page.waitForFunction(
          () => [...document.querySelectorAll('#stage button')].filter((b) => b.getAttribute('aria-label') === 'Buy' && b.offsetParent !== null).length === 2,
        );
        await tap(page, 'Wooden frame');
        await waitForStored(page, profile, 's', 'SelectedFrame', 'Wodden');
      } else {
        assert.ok(await wooden.isDisabled(), 'still locked');
        assert.equal(await stored(page, profile, 's', 'SelectedFrame'), null);
      }
      assert.deepEqual(unexpectedProblems(game), []);
      await ctx.close();
    });
  }
});

const COUNTDOWN = /^Reward in \d+$/;

// Presses Watch until the video's countdown shows (at most five presses).
async function watchUntilShown(page) {
  for (let press = 1; ; press++) {
    await tap(page, 'Watch');
    try {
      await page.waitForFunction(
        (re) => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && new RegExp(re).test(e.textContent)),
        COUNTDOWN.source,
        { timeout: 2000 },
      );
      return;
    } catch (e) {
      if (press === 5) throw e;
    }
  }
}

describe('the rewarded video', () => {
  test('watched to its end pays 100 coins; a skipped one pays nothing', { timeout: 60000 }, async () => {
    const profile = 'viewer';
    // Four times the real clock: the five-second countdown passes in about a second.
    const game = await openFrontEnd(browser, server, profile, { values: player({ Coins: 250 }), query: '&seed=3&speed=4' });
    const { page, ctx } = game;
    await waitForText(page, '250');

    // Skipped: no reward.
    await tap(page, 'Free coins');
    await waitForText(page, GIFT_TEXT);
    await screenshot(page, 'front-end-gift-panel');
    await watchUntilShown(page);
    await tap(page, 'Skip');
    await page.waitForFunction(() => ![...document.querySelectorAll('#stage button')].some((b) => b.getAttribute('aria-label') === 'Skip' && b.offsetParent !== null));

    // Watched: the countdown runs out and the coins come. Straight after the skip the video
    // may not have loaded again: that press fails (logged only) and the player presses again.
    await watchUntilShown(page);
    assert.equal(await stored(page, profile, 'i', 'Coins'), '250', 'a skipped video pays nothing');
    await screenshot(page, 'front-end-rewarded-video');
    await waitForStored(page, profile, 'i', 'Coins', '350');
    await waitForText(page, '350');
    await waitForNoText(page, 'Skip');
    assert.equal(await stored(page, profile, 'i', 'Coins'), '350', 'one video, one reward');
    assert.deepEqual(unexpectedProblems(game), []);
    await ctx.close();
  });
});
