// Entering a match from the main menu in Chromium, as a player would: the entry fee of 100
// coins, the refusals, and the simulated online match with its matchmaking screen and the
// human first names on the table.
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
  waitForText,
} from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';

const NO_MONEY = 'NOT ENOUGH MONEY TO GO AHEAD';
const NO_NETWORK = 'You Are Not Connected To Internet';
const MATCHMAKING = ['MATCHMAKING', 'MATCHMAKING.', 'MATCHMAKING..', 'MATCHMAKING...'];
// The first names a simulated online seat may carry (the last one is never drawn).
const FIRST_NAMES = new Set(
  ('Aaradhya Adah Adhira Alisha Amoli Anaisha Ananya Anika Anushka Asmee Avni Carina Drishti Hiya Ira Ishana ' +
    'Ishita Kaia Kashvi Keya Kimaya Krishna Larisa Mahika Mayra Mehar Mirai Mishka Naitee Navya Nehrika Neysa ' +
    'Pavati Prisha Ryka Rebecca Saanvi Sahana Sai Saisha Saloni Shanaya Shrishti Sneha Taahira Taara Tanvi Viti ' +
    'Zara Aahva Aadiv Aarav Akanksh Alex Anant Arnav Ayaan Bhun Dasya Gian Hem Idhant Ishank Jash Jay Joseph ' +
    'Kabir Kahaan Kairav Kevin Laksh Luv Manan Mohammad Naksh Nimit Nirav Pahal Parv Pranay Pratham Raj Ranbir ' +
    'Raunak Reyansh Rishaan Rishit Rohan Rudra Rushil Sadhil Sarthak Taarush Taksh Ved Vihaan Vivaan Yash Yug').split(' '),
);
const AI_LABELS = ['AI1', 'AI2', 'AI3', 'AI4'];

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// A player with a name and `coins`, past the tutorial and the multiplayer introduction.
const player = (coins) => returningPlayer('Tomas', { Coins: coins });

async function openSeatChooser(page, mode) {
  await tap(page, 'Play');
  await waitForText(page, 'Choose a game');
  await tap(page, mode === 'online' ? 'Play online' : 'Play vs computer');
  await waitForText(page, mode === 'online' ? 'Players online' : 'Players at the table');
}

// The phone reports no network (what the game asks the browser: navigator.onLine), while the
// page's own files still load.
async function reportOffline(page) {
  await page.evaluate(() => {
    Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => false });
    window.dispatchEvent(new Event('offline'));
  });
}

async function tableShown(page) {
  await button(page, 'Pause').waitFor({ timeout: 30000 });
}

describe('the entry fee', () => {
  test('with exactly 100 coins a match against the computer starts and leaves 0', { timeout: 60000 }, async () => {
    const game = await openFrontEnd(browser, server, 'fee100', { values: player(100), query: '&seed=5&speed=4' });
    const { page, ctx } = game;
    await waitForText(page, '100');
    await openSeatChooser(page, 'computer');
    await screenshot(page, 'front-end-seat-chooser');
    await tap(page, '3 players');
    await tableShown(page);
    await waitForText(page, 'AI1');
    assert.equal(await stored(page, 'fee100', 'i', 'Coins'), '0');
    assert.equal(await stored(page, 'fee100', 'i', 'No'), '3');
    assert.equal(await stored(page, 'fee100', 'i', 'NameGiven'), '0');
    assert.equal(await stored(page, 'fee100', 'i', 'PlayerScene'), null, 'the computer table leaves PlayerScene alone');
    const texts = await shownTexts(page);
    assert.ok(texts.includes('AI1') && texts.includes('AI2'), `the computer seats are labelled AI1, AI2: ${texts}`);
    assert.ok(!texts.includes('AI3'), 'three seats: no AI3');
    assert.deepEqual(unexpectedProblems(game), []);
    await ctx.close();
  });

  // Refusals: the message panel with its fixed text, nothing written, the menu stays.
  const refusals = [
    { name: 'computer, 99 coins', mode: 'computer', coins: 99, offline: false, message: NO_MONEY },
    { name: 'online, 99 coins', mode: 'online', coins: 99, offline: false, message: NO_MONEY },
    { name: 'online, no network, 500 coins', mode: 'online', coins: 500, offline: true, message: NO_NETWORK },
  ];
  for (const c of refusals) {
    test(`refused: ${c.name}`, { timeout: 60000 }, async () => {
      const profile = `refuse${c.coins}${c.mode}${c.offline ? 'off' : ''}`;
      const game = await openFrontEnd(browser, server, profile, { values: player(c.coins), query: '&seed=5&speed=4' });
      const { page, ctx } = game;
      await waitForText(page, String(c.coins));
      if (c.offline) await reportOffline(page);
      await openSeatChooser(page, c.mode);
      await tap(page, '2 players');
      await waitForText(page, c.message);
      await screenshot(page, `front-end-refused-${c.offline ? 'offline' : 'coins'}`);
      assert.equal(await stored(page, profile, 'i', 'Coins'), String(c.coins));
      assert.equal(await stored(page, profile, 'i', 'No'), null);
      assert.equal(await stored(page, profile, 'i', 'NameGiven'), null);
      await tap(page, 'OK');
      await waitForNoText(page, c.message);
      await waitForText(page, c.mode === 'online' ? 'Players online' : 'Players at the table');
      // Without a network the menu's ad loads fail and say so in the log only.
      assert.deepEqual(unexpectedProblems(game), []);
      await ctx.close();
    });
  }
});

test('a simulated online match shows the matchmaking text, then human first names at the table', { timeout: 60000 }, async () => {
  const profile = 'online';
  // Twice the real clock: the four texts change every half second, the table comes in 3 to 5 s.
  const game = await openFrontEnd(browser, server, profile, { values: player(100), query: '&seed=11&speed=2' });
  const { page, ctx } = game;
  await waitForText(page, '100');
  await openSeatChooser(page, 'online');
  await tap(page, '4 players');
  // The cycle in order, and round again.
  for (const text of [...MATCHMAKING, MATCHMAKING[0]]) await waitForText(page, text, 5000);
  await screenshot(page, 'front-end-matchmaking');
  assert.equal(await stored(page, profile, 'i', 'Coins'), '0');
  assert.equal(await stored(page, profile, 'i', 'NameGiven'), '1');
  assert.equal(await stored(page, profile, 'i', 'PlayerScene'), '4');
  assert.equal(await stored(page, profile, 'i', 'No'), '4');

  await tableShown(page);
  await waitForText(page, 'Tomas');
  await screenshot(page, 'front-end-online-table');
  const texts = await shownTexts(page);
  for (const label of AI_LABELS) assert.ok(!texts.includes(label), `no seat is labelled ${label}: ${texts}`);
  for (const key of ['AI1name', 'AI2name', 'AI3name']) {
    const name = await stored(page, profile, 's', key);
    assert.ok(FIRST_NAMES.has(name), `${key} = ${name} is a first name of the pool`);
    assert.ok(texts.includes(name), `the table shows ${name}: ${texts}`);
  }
  assert.equal(await stored(page, profile, 'i', 'NameGiven'), '1');
  assert.deepEqual(unexpectedProblems(game), []);
  await ctx.close();
});
