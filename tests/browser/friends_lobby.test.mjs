// The friends lobby in Chromium against the real pilorin-server: three phones (one browser
// context each, each its own profile). One creates a room, one joins by typing the number, one
// opens the invitation link; each sees the lists and waiting texts; the start takes every
// phone to the room scene. Screenshots of each lobby screen at 360×640.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { button, screenshot, shownTexts, tap, useGameServer, waitForText } from './support/harness.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';
import { openFriends, roomNumber } from './support/friends.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

const WAIT = 'Wait For Other Players To Join';

async function waitForWaitText(page) {
  await page.waitForFunction(
    (base) => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && /^Wait For Other Players To Join\.{1,3}$/.test(e.textContent) && e.textContent.startsWith(base)),
    WAIT,
  );
}

test('three phones: create, join by number, join by link, lists, invitation, start', async () => {
  const ann = await openFrontEnd(browser, server, 'lobby-ann', { values: returningPlayer('Ann') });
  const bob = await openFrontEnd(browser, server, 'lobby-bob', { values: returningPlayer('Bob') });
  await ann.ctx.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });

  // Ann: the friends panel is online, then her room.
  await openFriends(ann.page);
  await screenshot(ann.page, 'lobby-choice-360x640');
  await tap(ann.page, 'Create a room');
  await waitForText(ann.page, 'Your room');
  const number = await roomNumber(ann.page);
  assert.ok(Number(number) >= 11111 && Number(number) <= 99998, number);
  await waitForText(ann.page, '1.  Ann');
  assert.equal(await button(ann.page, 'Start').isDisabled(), true, 'alone, the room cannot start');
  await screenshot(ann.page, 'lobby-master-alone-360x640');

  // Bob types a wrong number first, then Ann's, on the number pad.
  await openFriends(bob.page);
  await tap(bob.page, 'Join a room');
  await waitForText(bob.page, 'Room number');
  const field = bob.page.getByRole('textbox', { name: '5 digits' });
  assert.equal(await field.getAttribute('inputmode'), 'numeric');
  await screenshot(bob.page, 'lobby-join-360x640');
  const wrong = number === '11111' ? '11112' : '11111';
  await field.fill(wrong);
  await tap(bob.page, 'Join');
  await waitForText(bob.page, 'No room with this name exists');
  await screenshot(bob.page, 'lobby-message-360x640');
  await tap(bob.page, 'OK');
  await field.fill(number);
  await tap(bob.page, 'Join');
  await waitForText(bob.page, 'Waiting room');
  await waitForText(bob.page, 'Ann');
  await waitForText(bob.page, number);
  await waitForWaitText(bob.page);
  const seen = new Set();
  const until = Date.now() + 2500;
  while (Date.now() < until && seen.size < 3) {
    for (const t of await shownTexts(bob.page)) if (t.startsWith(WAIT)) seen.add(t);
    await bob.page.waitForTimeout(100);
  }
  assert.deepEqual([...seen].sort(), [`${WAIT}.`, `${WAIT}..`, `${WAIT}...`], 'the dots cycle');
  await screenshot(bob.page, 'lobby-joiner-waiting-360x640');
  await waitForText(ann.page, '2.  Bob');

  // Ann invites: no share sheet in this browser, so the text goes to the clipboard.
  await tap(ann.page, 'Invite');
  await waitForText(ann.page, 'Copied');
  await screenshot(ann.page, 'lobby-copied-360x640');
  const link = `${server.url}?room=${number}`;
  const copied = await ann.page.evaluate(() => navigator.clipboard.readText());
  assert.equal(
    copied,
    `Come And Play With Me. RoomId is: ${number} \nStart>>PlayWithFriends>>Join\n\n\n\n You can also download the game from the link below:\n${link}`,
  );

  // Cem opens the invitation link: the join panel, with the number in it.
  const cem = await openFrontEnd(browser, server, 'lobby-cem', { values: returningPlayer('Cem'), query: `&room=${number}` });
  await waitForText(cem.page, 'Room number');
  const cemField = cem.page.getByRole('textbox', { name: '5 digits' });
  await cem.page.waitForFunction((n) => document.querySelector('#stage input')?.value === n, number);
  assert.equal(await cemField.inputValue(), number);
  await tap(cem.page, 'Join');
  await waitForText(cem.page, 'Waiting room');
  await waitForText(ann.page, '3.  Cem');
  await waitForText(ann.page, '2.  Bob');
  await screenshot(ann.page, 'lobby-master-three-360x640');

  // The start: every phone goes to the room scene together.
  await ann.page.waitForFunction(() => {
    const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'Start');
    return b && !b.disabled;
  });
  await tap(ann.page, 'Start');
  // The room table opens on every phone, the others' seats under their players' names.
  const names = new Map([[ann, 'Ann'], [bob, 'Bob'], [cem, 'Cem']]);
  for (const [phone, own] of names) {
    await waitForText(phone.page, 'Get\nReady', 30000);
    for (const name of names.values()) if (name !== own) await waitForText(phone.page, name, 30000);
    assert.ok(!(await shownTexts(phone.page)).includes('The room table could not open.'));
  }
  await screenshot(cem.page, 'lobby-room-scene-360x640');

  for (const phone of [ann, bob, cem]) {
    assert.deepEqual(unexpectedProblems(phone), []);
    await phone.ctx.close();
  }
});

test('an invitation opened on a first launch asks for the name, then opens the join panel with the number', async () => {
  const host = await openFrontEnd(browser, server, 'link-host', { values: returningPlayer('Ann') });
  await openFriends(host.page);
  await tap(host.page, 'Create a room');
  await waitForText(host.page, 'Your room');
  const number = await roomNumber(host.page);

  const guest = await openFrontEnd(browser, server, 'link-newcomer', { query: `&room=${number}` });
  await waitForText(guest.page, 'What should we call you?');
  await guest.page.getByPlaceholder('Your name').fill('Noor');
  await button(guest.page, "Let's play").click();
  await guest.page.waitForFunction((n) => [...document.querySelectorAll('#stage input')].some((e) => e.offsetParent !== null && e.value === n), number);
  await screenshot(guest.page, 'lobby-link-first-launch-360x640');
  // A first visit's introduction to playing with people may stand over it; once it is closed
  // the join goes through.
  if ((await shownTexts(guest.page)).includes('Play with people')) await tap(guest.page, 'OK');
  await tap(guest.page, 'Join');
  await waitForText(guest.page, 'Waiting room');
  await waitForText(host.page, '2.  Noor');

  for (const phone of [host, guest]) {
    assert.deepEqual(unexpectedProblems(phone), []);
    await phone.ctx.close();
  }
});

test('where the browser has a share sheet the invitation goes there, one share at a time', async () => {
  const ann = await openFrontEnd(browser, server, 'share-ann', { values: returningPlayer('Ann') });
  // A share sheet that stays open until the test closes it.
  await ann.page.evaluate(() => {
    window.shares = [];
    navigator.share = (data) => {
      window.shares.push(data);
      return new Promise((done) => {
        window.closeSheet = done;
      });
    };
  });
  await openFriends(ann.page);
  await tap(ann.page, 'Create a room');
  await waitForText(ann.page, 'Your room');
  const number = await roomNumber(ann.page);

  await tap(ann.page, 'Invite');
  await ann.page.waitForFunction(() => window.shares.length === 1);
  await tap(ann.page, 'Invite');  // the sheet is still open: ignored
  await ann.page.waitForTimeout(300);
  const shares = await ann.page.evaluate(() => window.shares);
  assert.equal(shares.length, 1);
  assert.equal(shares[0].title, 'Pilorin: Family Card Game');
  assert.equal(shares[0].url, `${server.url}?room=${number}`);
  assert.ok(shares[0].text.startsWith(`Come And Play With Me. RoomId is: ${number} \nStart>>PlayWithFriends>>Join\n`));
  assert.ok(!(await shownTexts(ann.page)).includes('Copied'), 'a sheet took it: no clipboard note');

  await ann.page.evaluate(() => window.closeSheet());
  await ann.page.waitForTimeout(200);
  await tap(ann.page, 'Invite');
  await ann.page.waitForFunction(() => window.shares.length === 2);
  assert.deepEqual(unexpectedProblems(ann), []);
  await ann.ctx.close();
});

// What the page's own field shows: the number typed at the last opening is gone when the join
// panel opens again, so new typing is not swallowed by the five-digit limit and the second
// join goes where it is meant to; the waiting panel shows who is in, the renamed player
// under the new name.
test('the join field opens empty, and a renamed player joins under the new name', async () => {
  const ann = await openFrontEnd(browser, server, 'field-ann', { values: returningPlayer('Ann') });
  const bob = await openFrontEnd(browser, server, 'field-bob', { values: returningPlayer('Mom') });
  await openFriends(ann.page);
  await tap(ann.page, 'Create a room');
  await waitForText(ann.page, 'Your room');
  const number = await roomNumber(ann.page);

  // Bob renames himself in the menu, connected all along.
  await tap(bob.page, 'Settings');
  await tap(bob.page, 'Change name');
  await bob.page.getByRole('textbox', { name: 'New name' }).fill('Grandpa Joe');
  await tap(bob.page, 'Save');
  await tap(bob.page, 'Back');
  await waitForText(bob.page, 'Grandpa Joe');

  await openFriends(bob.page);
  await tap(bob.page, 'Join a room');
  const field = bob.page.getByRole('textbox', { name: '5 digits' });
  await field.fill('12345');
  await tap(bob.page, 'Back');
  await tap(bob.page, 'Join a room');
  await waitForText(bob.page, 'Room number');
  assert.equal(await field.inputValue(), '', 'the last number is gone');
  await field.pressSequentially(number);
  assert.equal(await field.inputValue(), number);
  await tap(bob.page, 'Join');
  await waitForText(bob.page, 'Waiting room');
  await waitForText(bob.page, '1.  Ann');
  await waitForText(bob.page, '2.  Grandpa Joe (you)');
  await waitForText(ann.page, '2.  Grandpa Joe');
  for (const p of [ann, bob]) {
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
});
