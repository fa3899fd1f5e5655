// A room match survives what real phones do, in Chromium against the real pilorin-server: a
// page reloaded mid-match comes back to its seat, and a phone whose network is cut (through a
// proxy of its own that holds its connections and refuses new ones) for 5 s and for 60 s gets
// back by itself; each time the match ends on every phone, with one winner, and nobody saw a
// lost connection.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useGameServer, waitForNoText, waitForText } from './support/harness.mjs';
import { unexpectedProblems } from './support/front_end.mjs';
import { startCutProxy } from './support/cut_proxy.mjs';
import { END, phonesOf, playToTheEnd, startRoom, texts } from './support/room.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

// Presses PUT wherever it shows, for `ms` of real time.
async function playFor(phones, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    for (const p of phones) {
      const put = p.page.locator('#stage button[aria-label="PUT"]');
      if (await put.isVisible().catch(() => false)) await put.click({ timeout: 500 }).catch(() => {});
    }
    await phones[0].page.waitForTimeout(30);
  }
}

// Every phone ended with the same winner, and no phone lost the room on the way.
async function oneEnd(phones) {
  const winners = [];
  for (const p of phones) {
    const shown = await texts(p.page);
    assert.ok(shown.includes(END), `${p.name} shows the end`);
    assert.ok(!shown.includes('CONNECTION LOST'), `${p.name} never lost the room`);
    assert.ok(!shown.includes('Players left'), `${p.name}: nobody left`);
    const head = shown.find((t) => t.endsWith(' the game'));
    winners.push(head === 'You won the game' ? p.name : head.split(' ')[0]);
  }
  assert.equal(new Set(winners).size, 1, `one winner: ${winners}`);
}

test('a page reloaded mid-match comes back to its seat and the match ends on all three phones', async () => {
  const phones = await phonesOf(browser, server, 3, { tag: 'reload' });
  await startRoom(phones);
  await waitForText(phones[0].page, "Ann's\nTurn", 30000);
  await playFor(phones, 3000);
  const bob = phones[1];
  await bob.page.reload();
  // Back at the table by itself, no menu in between to press.
  await bob.page.waitForFunction(
    () => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && e.textContent.endsWith('\nTurn')),
    null, { timeout: 30000 });
  assert.ok(!(await texts(bob.page)).includes('Get\nReady'), 'no opening again');
  await playToTheEnd(phones);
  await oneEnd(phones);
  for (const p of phones) {
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});

for (const seconds of [5, 60]) {
  test(`a phone whose network is cut for ${seconds} s gets back and the match ends on both phones`, async () => {
    const proxies = [await startCutProxy(server.url), await startCutProxy(server.url)];
    let phones = [];
    // A failing check must not leave the proxies' held connections keeping the run alive.
    try {
      phones = await phonesOf(browser, server, 2, { tag: `cut${seconds}`, speed: 2, serverFor: (i) => proxies[i] });
      await startRoom(phones);
      await waitForText(phones[0].page, "Ann's\nTurn", 30000);
      await playFor(phones, 2000);
      const bob = phones[1];
      proxies[1].cut();
      await playFor([phones[0]], seconds * 1000);
      if (seconds >= 30) await waitForText(bob.page, 'Reconnecting…');
      proxies[1].restore();
      await waitForNoText(bob.page, 'Reconnecting…', 30000);
      await playToTheEnd(phones);
      await oneEnd(phones);
      for (const p of phones) {
        // While cut the page can reach nothing: the socket's failed attempts, and a picture first
        // needed in the meantime, are the cut's; nothing else went wrong.
        const theCut = (m) => /WebSocket|ERR_CONNECTION|ERR_EMPTY_RESPONSE|ERR_SOCKET_NOT_CONNECTED|Failed to load resource/.test(m);
        assert.deepEqual(unexpectedProblems(p).filter((m) => !theCut(m)), []);
      }
    } finally {
      for (const p of phones) await p.ctx.close().catch(() => {});
      for (const proxy of proxies) await proxy.close();
    }
  });
}
