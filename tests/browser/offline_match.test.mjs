// Whole offline matches in Chromium, played as a player would: pick the seats, press the put
// control whenever it shows, read the end panel, and look at what the profile kept.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  button,
  END_TITLE,
  openGame,
  openTable,
  playUntilOver,
  shownTexts,
  stored,
  useGameServer,
  waitForNoText,
  waitForText,
} from './support/harness.mjs';

// Seeds whose matches end as the tests say, at the page's fastest clock. The outcome follows
// from the seed alone (not from when the presses come); a change in how the table uses its
// random numbers changes it, and then these seeds need choosing again.
const SPEED = 10;
const TWO_SEATS_WIN = 3;
const FIVE_SEATS_WIN = 12;
const FIVE_SEATS_LOSS = 1;
const LOSS_TEXT = 'You ran out of cards.\nBetter luck next time!';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

async function profileInts(page, profile) {
  const out = {};
  for (const key of ['Coins', 'YourWins', 'Trophies', 'No', 'NameGiven']) {
    const v = await stored(page, profile, 'i', key);
    out[key] = v === null ? null : Number(v);
  }
  return out;
}

describe('a new profile against the computer', () => {
  let winner; // the two-seat winner's page, reloaded by a later test

  test('wins a two-seat match by putting, and the profile keeps the reward', async () => {
    const game = await openGame(browser, server, { query: `?profile=duel&seed=${TWO_SEATS_WIN}&speed=${SPEED}` });
    winner = game;
    const { page, problems } = game;
    assert.deepEqual(await profileInts(page, 'duel'), { Coins: null, YourWins: null, Trophies: null, No: null, NameGiven: null });
    await openTable(page, 2);
    assert.deepEqual(await profileInts(page, 'duel'), { Coins: null, YourWins: null, Trophies: null, No: 2, NameGiven: 0 });
    const texts = await shownTexts(page);
    assert.ok(texts.includes('2 0 0'), 'the pot of two seats');
    assert.ok(texts.includes('Wins: 0'));

    const result = await playUntilOver(page);
    assert.equal(result.ended, 'over', `seed ${TWO_SEATS_WIN} should end on the end panel`);
    assert.ok(result.puts >= 2);
    const end = await shownTexts(page);
    assert.ok(end.includes('Reward: 200'), `seed ${TWO_SEATS_WIN} should win two seats: ${JSON.stringify(end)}`);
    // A new profile has no name yet, so the line starts with the blank name.
    assert.ok(end.includes(' Won the match'));
    assert.ok(!end.includes(LOSS_TEXT));

    const p = await profileInts(page, 'duel');
    assert.equal(p.Coins, 200);
    assert.equal(p.YourWins, 1);
    assert.ok(p.Trophies >= 5 && p.Trophies % 5 === 0, `5 trophies per capture and one more: ${p.Trophies}`);
    assert.deepEqual(problems, []);
  });

  test('a reload keeps the profile, and the next table shows the win', async () => {
    assert.ok(winner, 'needs the match above');
    const { page, problems } = winner;
    const before = await profileInts(page, 'duel');
    await page.reload();
    await waitForText(page, 'How many players?');
    assert.deepEqual(await profileInts(page, 'duel'), before);
    await openTable(page, 3);
    await waitForText(page, 'Wins: 1');
    assert.ok((await shownTexts(page)).includes('3 0 0'));
    // Another profile in the same browser starts from nothing.
    const other = await openGame(browser, server, { query: `?profile=other&seed=1`, context: page.context() });
    await waitForText(other.page, 'How many players?');
    assert.equal(await stored(other.page, 'other', 'i', 'Coins'), null);
    await other.page.close();
    assert.deepEqual([...problems, ...other.problems], []);
    await page.context().close();
  });

  test('wins a five-seat match, with the pot of five seats', async () => {
    const { page, problems, ctx } = await openGame(browser, server, {
      query: `?profile=five&seed=${FIVE_SEATS_WIN}&speed=${SPEED}`,
    });
    await openTable(page, 5);
    const texts = await shownTexts(page);
    assert.ok(texts.includes('5 0 0'));
    for (const seat of ['AI1', 'AI2', 'AI3', 'AI4']) assert.ok(texts.includes(seat), `${seat} plays`);
    const result = await playUntilOver(page);
    assert.equal(result.ended, 'over');
    const end = await shownTexts(page);
    assert.ok(end.includes('Reward: 500'), `seed ${FIVE_SEATS_WIN} should win five seats: ${JSON.stringify(end)}`);
    const p = await profileInts(page, 'five');
    assert.equal(p.Coins, 500);
    assert.equal(p.YourWins, 1);
    assert.deepEqual(problems, []);
    await ctx.close();
  });

  test('loses a five-seat match: the loss panel, a frozen table, nothing won', async () => {
    const { page, problems, ctx } = await openGame(browser, server, {
      query: `?profile=loser&seed=${FIVE_SEATS_LOSS}&speed=${SPEED}`,
    });
    await openTable(page, 5);
    const result = await playUntilOver(page);
    assert.equal(result.ended, 'over');
    const end = await shownTexts(page);
    assert.ok(end.includes(LOSS_TEXT), `seed ${FIVE_SEATS_LOSS} should lose five seats: ${JSON.stringify(end)}`);
    assert.ok(!end.some((t) => t.startsWith('Reward')));
    const p = await profileInts(page, 'loser');
    assert.equal(p.Coins, null);
    assert.equal(p.YourWins, null);
    // A loss freezes the clock: the countdown stands while frames go by.
    const countdown = await countdownText(page);
    await framesPass(page, 30);
    assert.equal(await countdownText(page), countdown);
    assert.ok(await button(page, 'Main Menu').isVisible());
    assert.deepEqual(problems, []);
    await ctx.close();
  });
});

function countdownText(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#stage .t')].map((e) => e.textContent).find((t) => /^\d\d:\d\d$/.test(t)),
  );
}

// Waits until the page has drawn `n` more frames (each runs the game's frames).
async function framesPass(page, n) {
  const start = await page.evaluate(() => window.pilorin.stats.frames);
  await page.waitForFunction((s) => window.pilorin.stats.frames >= s, start + n, { polling: 'raf', timeout: 10000 });
}

describe('the pause menu', () => {
  test('freezes the countdown until resumed; Escape opens it too', async () => {
    const { page, problems, ctx } = await openGame(browser, server, { query: '?profile=pause&seed=5&speed=4' });
    await openTable(page, 2);
    await button(page, 'Pause').click();
    await waitForText(page, 'PAUSED');
    // The menu's backdrop lies over the table: the put control cannot be pressed through it.
    const putUnderneath = await page.evaluate(() => {
      const put = [...document.querySelectorAll('#stage button')].find((b) => b.getAttribute('aria-label') === 'PUT');
      if (!put || put.offsetParent === null) return 'hidden';
      const r = put.getBoundingClientRect();
      const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return put.contains(top) ? 'reachable' : 'covered';
    });
    assert.notEqual(putUnderneath, 'reachable');
    const frozen = await countdownText(page);
    assert.match(frozen, /^00:\d\d$/);
    // 40 page frames at four times the clock: more than two game seconds.
    await framesPass(page, 40);
    assert.equal(await countdownText(page), frozen, 'the countdown stands while paused');

    await button(page, 'Resume').click();
    await waitForNoText(page, 'PAUSED');
    await page.waitForFunction(
      (t) => [...document.querySelectorAll('#stage .t')].some((e) => /^\d\d:\d\d$/.test(e.textContent) && e.textContent !== t),
      frozen,
      { timeout: 10000 },
    );

    await page.keyboard.down('Escape');
    await waitForText(page, 'PAUSED');
    await page.keyboard.up('Escape');
    const again = await countdownText(page);
    await framesPass(page, 40);
    assert.equal(await countdownText(page), again);
    await button(page, 'Resume').click();
    await waitForNoText(page, 'PAUSED');
    assert.deepEqual(problems, []);
    await ctx.close();
  });
});

describe('the end panel', () => {
  test('leads back to the seat choice, from where a new table deals', async () => {
    const { page, problems, ctx } = await openGame(browser, server, {
      query: `?profile=leave&seed=${FIVE_SEATS_LOSS}&speed=${SPEED}`,
    });
    await openTable(page, 5);
    await playUntilOver(page);
    await waitForText(page, END_TITLE);
    // The loss froze the clock; leaving sets it running again, or the next deal never comes.
    await button(page, 'Main Menu').click();
    await waitForText(page, 'How many players?');
    await openTable(page, 2);
    assert.ok((await shownTexts(page)).includes('26'), 'two seats of 26 cards dealt');
    assert.deepEqual(problems, []);
    await ctx.close();
  });
});
