// The menu's prompts in Chromium: the rate-us prompt on every tenth press of play, and the
// update prompt when the published version differs from the game's.
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  launchBrowser,
  screenshot,
  shownTexts,
  startGameServer,
  stored,
  tap,
  tapPoint,
  waitForNoText,
  waitForStored,
  waitForText,
} from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';

const RATE_TEXT = 'Enjoying Pilorin? A rating helps other families find it.';
const UPDATE_TEXT = 'A new version of Pilorin is ready in the store.';
// The store page the deployment names (pilorin-server --store-url); the tests answer for it.
const STORE_PAGE = 'https://store.test/pilorin';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const player = (extra) => returningPlayer('Ines', { Coins: 300, ...extra });

describe('the rate-us prompt', () => {
  let server;
  before(async () => {
    server = await startGameServer({ args: ['--store-url', STORE_PAGE] });
  });
  after(async () => {
    await server?.close();
  });

  // The answer, what it stores, and whether a later press of play brings the prompt back.
  const answers = [
    { answer: 'Later', stored: '0', nextPress: '1' },
    { answer: 'Never', stored: '99', nextPress: '100' },
  ];
  for (const a of answers) {
    test(`shows on the tenth press of play; ${a.answer} puts it away`, { timeout: 60000 }, async () => {
      const profile = `rate${a.answer}`;
      const game = await openFrontEnd(browser, server, profile, { values: player({ RateUs: 9 }), query: '&seed=1&speed=4' });
      const { page, ctx } = game;
      await waitForText(page, '300');
      assert.ok(!(await shownTexts(page)).includes(RATE_TEXT), 'nine presses: no prompt yet');
      await tap(page, 'Play');
      await waitForStored(page, profile, 'i', 'RateUs', '10');
      await waitForText(page, RATE_TEXT);
      if (a.answer === 'Later') await screenshot(page, 'front-end-rate-us');
      await tap(page, a.answer);
      await waitForNoText(page, RATE_TEXT);
      assert.equal(await stored(page, profile, 'i', 'RateUs'), a.stored);
      // Back to the menu and play again: counted, no prompt.
      await tap(page, 'Back');
      await tap(page, 'Play');
      await waitForStored(page, profile, 'i', 'RateUs', a.nextPress);
      await waitForText(page, 'Choose a game');
      assert.ok(!(await shownTexts(page)).includes(RATE_TEXT));
      assert.deepEqual(unexpectedProblems(game), []);
      await ctx.close();
    });
  }

  test('Rate now opens the store page and leaves the prompt up', { timeout: 60000 }, async () => {
    const profile = 'rateNow';
    const game = await openFrontEnd(browser, server, profile, { values: player({ RateUs: 9 }), query: '&seed=1&speed=4' });
    const { page, ctx } = game;
    await ctx.route(`${STORE_PAGE}**`, (route) => route.fulfill({ contentType: 'text/html', body: '<title>store</title>' }));
    await waitForText(page, '300');
    await tap(page, 'Play');
    await waitForText(page, RATE_TEXT);
    const [store] = await Promise.all([ctx.waitForEvent('page', { timeout: 10000 }), tap(page, 'Rate now')]);
    await store.waitForLoadState();
    assert.ok(store.url().startsWith(STORE_PAGE), `the store page: ${store.url()}`);
    await store.close();
    assert.ok((await shownTexts(page)).includes(RATE_TEXT), 'the prompt is still there');
    assert.equal(await stored(page, profile, 'i', 'RateUs'), '10');
    assert.deepEqual(unexpectedProblems(game), []);
    await ctx.close();
  });
});

describe('the update prompt', () => {
  const dir = mkdtempSync(join(tmpdir(), 'pilorin-version-'));
  // What the server publishes, whether the launch asks to update, and where "Not now" leads
  // (the name entry without a stored name, the menu with one).
  const cases = [
    { name: 'another version', body: '9.9.9\n', prompt: true, values: player({}), next: 'Play' },
    { name: 'another version, no name yet', body: '0.9.0\n', prompt: true, values: null, next: 'What should we call you?' },
    { name: "the game's version without its line break", body: '1.0.0', prompt: true, values: player({}), next: 'Play' },
    { name: "the game's version and a line break", body: '1.0.0\n', prompt: false, values: player({}), next: 'Play' },
  ];
  cases.forEach((c, i) => {
    test(`published ${c.name}: ${c.prompt ? 'the prompt' : 'no prompt'}`, { timeout: 60000 }, async () => {
      const file = join(dir, `version-${i}.txt`);
      writeFileSync(file, c.body);
      const server = await startGameServer({ versionFile: file, args: ['--store-url', STORE_PAGE] });
      const profile = `update${i}`;
      try {
        // The real clock: the version answer has to come within the launch's 0.2 s.
        const game = await openFrontEnd(browser, server, profile, { values: c.values ?? undefined, query: '&seed=1' });
        const { page, ctx } = game;
        await ctx.route(`${STORE_PAGE}**`, (route) => route.fulfill({ contentType: 'text/html', body: '<title>store</title>' }));
        if (c.prompt) {
          await waitForText(page, UPDATE_TEXT);
          if (i === 0) await screenshot(page, 'front-end-update-prompt');
          // Update opens the store and the prompt stays; Not now goes on into the game.
          const [store] = await Promise.all([ctx.waitForEvent('page', { timeout: 10000 }), tap(page, 'Update')]);
          assert.ok(store.url().startsWith(STORE_PAGE), `the store page: ${store.url()}`);
          await store.close();
          assert.ok((await shownTexts(page)).includes(UPDATE_TEXT));
          await tap(page, 'Not now');
          await waitForNoText(page, UPDATE_TEXT);
        }
        if (c.next === 'Play') await tapPoint(page, 'Play');
        else await waitForText(page, c.next);
        assert.ok(!(await shownTexts(page)).includes(UPDATE_TEXT));
        assert.equal(await stored(page, profile, 's', 'PlayerName'), c.values ? 'Ines' : null);
        assert.deepEqual(unexpectedProblems(game), []);
        await ctx.close();
      } finally {
        await server.close();
      }
    });
  });
});
