// Rooms again and again in one page session, in Chromium against the real pilorin-server: a
// second and a third room with the same phones and with others (the connection outlives each
// room's table), and "Play again" from the end panel to a second whole match in the same room.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { button, tap, useGameServer, waitForText } from './support/harness.mjs';
import { unexpectedProblems } from './support/front_end.mjs';
import { END, phonesOf, playToTheEnd, pressStart, startRoom, texts } from './support/room.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

async function closeHouseAd(page) {
  const close = page.locator('#stage button[aria-label="Close"]').last();
  await close.waitFor({ state: 'visible', timeout: 3000 }).catch(() => {});
  if (await close.isVisible().catch(() => false)) await close.click();
}

// Every phone shows `text` among the table's texts.
async function allSee(phones, text, timeout = 30000) {
  for (const p of phones) await waitForText(p.page, text, timeout);
}

async function leaveToMenu(phones) {
  for (const p of phones) {
    await tap(p.page, 'Pause');
    await tap(p.page, 'Main Menu');
  }
  for (const p of phones) await waitForText(p.page, 'Play');
}

// The first turn's holder puts: the turn moves on at every phone of the room.
async function aPutTravels(phones, from, to) {
  await allSee(phones, `${from}'s\nTurn`);
  const holder = phones.find((p) => p.name === from);
  await button(holder.page, 'PUT').click();
  await allSee(phones, `${to}'s\nTurn`);
}

test('a second and a third room in one page session start, with the same phones and with others', async () => {
  const [ann, bob, cem] = await phonesOf(browser, server, 3, { tag: 'again' });
  await startRoom([ann, bob]);
  await aPutTravels([ann, bob], 'Ann', 'Bob');
  await leaveToMenu([ann, bob]);

  await startRoom([ann, bob]);
  await aPutTravels([ann, bob], 'Ann', 'Bob');
  await leaveToMenu([ann, bob]);

  await startRoom([bob, cem, ann]);
  await aPutTravels([bob, cem, ann], 'Bob', 'Cem');
  for (const p of [ann, bob, cem]) {
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});

test('"Play again" takes both phones back to the same room for a second whole match', async () => {
  const phones = await phonesOf(browser, server, 2, { tag: 'rematch' });
  const [ann, bob] = phones;
  const number = await startRoom(phones);
  await playToTheEnd(phones);
  for (const p of phones) await tap(p.page, 'Play again');
  // The house ad comes as a player leaves the end panel: it is closed over the waiting room.
  for (const p of phones) await closeHouseAd(p.page);
  await waitForText(ann.page, 'Your room');
  await waitForText(ann.page, number);
  await waitForText(ann.page, '2.  Bob');
  await waitForText(bob.page, 'Waiting room');
  await pressStart(ann);
  await allSee(phones, 'Get\nReady');
  await allSee(phones, "Ann's\nTurn");
  for (const p of phones) assert.ok(!(await texts(p.page)).includes(END), 'a fresh table');
  await playToTheEnd(phones);
  for (const p of phones) {
    assert.ok((await texts(p.page)).some((t) => t.endsWith(' the game')));
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});
