// The friends room game in Chromium against the real pilorin-server: one browser context per
// phone, each its own profile, through the lobby to the room table, with ?speed= for the clock
// (at most 4: faster, a page runs more frames a second than the room service lets a phone send).
// Two phones play a whole match to the end panels; three phones where one closes its page and
// the others finish; a quick message on every phone; the missed-turns warning; screenshots of
// the table for two and five phones, upright and sideways.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { VIEWPORTS, auditLayout, button, screenshot, stored, tap, useGameServer, waitForText } from './support/harness.mjs';
import { unexpectedProblems } from './support/front_end.mjs';
import * as room from './support/room.mjs';
import { NAMES, playToTheEnd, texts } from './support/room.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

const HOUSE_AD_TITLE = 'Pilorin';  // the house ads' full-screen card

// n phones in one room, at the room table, the first the room master.
const roomOf = (n, options) => room.roomOf(browser, server, n, options);

test('two phones play a whole match to the end panels', async () => {
  const phones = await roomOf(2, { tag: 'room2' });
  await waitForText(phones[0].page, "Ann's\nTurn", 30000);
  await waitForText(phones[1].page, "Ann's\nTurn");
  await playToTheEnd(phones);
  const heads = [];
  for (const p of phones) heads.push((await texts(p.page)).find((t) => t.endsWith(' the game')));
  const winner = heads[0] === 'You won the game' ? 0 : 1;
  assert.equal(heads[winner], 'You won the game');
  assert.equal(heads[1 - winner], `${NAMES[winner]} won the game`);
  // Nothing covers the result: the house ad comes as the player leaves the end panel.
  for (const p of phones) {
    await p.page.waitForTimeout(1000);
    assert.ok(!(await texts(p.page)).includes(HOUSE_AD_TITLE), 'no ad over the result');
  }
  await waitForText(phones[winner].page, 'You won the game');
  await screenshot(phones[winner].page, 'room-end-winner-360x640');
  await screenshot(phones[1 - winner].page, 'room-end-loser-360x640');
  await tap(phones[0].page, 'Main Menu');
  await waitForText(phones[0].page, HOUSE_AD_TITLE);
  for (const [i, p] of phones.entries()) {
    assert.equal(await stored(p.page, p.profile, 'i', 'YourWins'), i === winner ? '3' : '2');
    assert.equal(await stored(p.page, p.profile, 'i', 'Coins'), '300', 'a room match pays no coins');
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});

test('three phones: one closes its page mid-match, the others finish', async () => {
  const phones = await roomOf(3, { tag: 'room3' });
  await waitForText(phones[0].page, "Ann's\nTurn", 30000);
  const until = Date.now() + 3000;
  while (Date.now() < until) {
    for (const p of phones) {
      const put = button(p.page, 'PUT');
      if (await put.isVisible().catch(() => false)) await put.click({ timeout: 500 }).catch(() => {});
    }
    await phones[0].page.waitForTimeout(20);
  }
  await phones[1].ctx.close();
  const rest = [phones[0], phones[2]];
  await playToTheEnd(rest);
  for (const p of rest) {
    assert.ok((await texts(p.page)).some((t) => t.endsWith(' the game')));
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});

test('a quick message shows on both phones; the missed-turns warning', async () => {
  const phones = await roomOf(2, { tag: 'roommsg' });
  const [ann, bob] = phones;
  await waitForText(bob.page, "Ann's\nTurn", 30000);
  await tap(bob.page, 'Chat');
  await tap(bob.page, 'Well played!');
  await waitForText(bob.page, 'Well played!');
  await waitForText(ann.page, 'Well played!');
  await screenshot(ann.page, 'room-message-360x640');
  // Ann never presses: after her second missed turn her phone asks whether she is there.
  const deadline = Date.now() + 90000;
  while (!(await texts(ann.page)).some((t) => t.startsWith('Are you still there?'))) {
    assert.ok(Date.now() < deadline, 'the warning came');
    const put = button(bob.page, 'PUT');
    if (await put.isVisible().catch(() => false)) await put.click({ timeout: 500 }).catch(() => {});
    await bob.page.waitForTimeout(50);
  }
  await screenshot(ann.page, 'room-missed-turns-360x640');
  assert.ok(!(await texts(bob.page)).some((t) => t.startsWith('Are you still there?')));
  for (const p of phones) {
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});

for (const n of [2, 5]) {
  for (const [shape, viewport] of [['360x640', VIEWPORTS.portrait], ['640x360', VIEWPORTS.landscape]]) {
    test(`the room table for ${n} phones at ${shape}`, async () => {
      const phones = await roomOf(n, { tag: `roomshot${n}${shape}`, viewport });
      const last = phones[n - 1];
      await waitForText(last.page, "Ann's\nTurn", 30000);
      await ann0(phones);
      await phones[0].page.waitForTimeout(400);
      await screenshot(phones[0].page, `room-table-${n}-${shape}`);
      await screenshot(last.page, `room-table-${n}-${shape}-last`);
      for (const p of [phones[0], last]) {
        const audit = await auditLayout(p.page);
        assert.deepEqual(audit.smallTargets, [], 'every control at least 44 px');
        assert.deepEqual(audit.outside, [], 'nothing outside the window');
      }
      for (const p of phones) {
        assert.deepEqual(unexpectedProblems(p), []);
        await p.ctx.close();
      }
    });
  }
}

// Ann's first put, so the table shows a card on the pile and on her seat.
async function ann0(phones) {
  await tap(phones[0].page, 'PUT');
  await waitForText(phones[1].page, `${NAMES[1]}'s\nTurn`);
}
