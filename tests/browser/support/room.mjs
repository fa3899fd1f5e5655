// What the friends-room browser tests share: phones brought into one room and to its table,
// the table's shown texts, and play until the end panels.
import { button, tap, waitForText } from './harness.mjs';
import { openFrontEnd, returningPlayer } from './front_end.mjs';
import { openFriends, roomNumber } from './friends.mjs';

export const NAMES = ['Ann', 'Bob', 'Cem', 'Dan', 'Eve'];
export const END = 'MATCH OVER';

// Each room's phones get seeds of their own: the room number is drawn from the master's seed,
// and a room of an earlier test may still be held for its players' return.
let nextSeed = 100;
export function seedBlock(start) {
  nextSeed = Math.max(nextSeed, start);
}

export const texts = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#stage .t')].filter((e) => e.offsetParent !== null).map((e) => e.textContent));

// n phones on the main menu, each with a profile of its own. `serverFor(i)`: the way phone i
// reaches the game's server (a proxy of its own), by default `server` itself.
export async function phonesOf(browser, server, n, { tag, speed = 4, viewport, extra = {}, names = NAMES, serverFor } = {}) {
  const phones = [];
  const seed = (nextSeed += 10);
  for (let i = 0; i < n; i++) {
    const profile = `${tag}-${names[i].toLowerCase()}`;
    const phone = await openFrontEnd(browser, serverFor ? serverFor(i) : server, profile, {
      values: returningPlayer(names[i], { Coins: 300, YourWins: 2, ...extra }),
      query: `&speed=${speed}&seed=${seed + i}`,
      ...(viewport ? { viewport } : {}),
    });
    phones.push({ ...phone, name: names[i], profile });
  }
  return phones;
}

// The first phone creates a room from the menu, the others join it by its number, and the
// master starts: every phone reaches the table. Returns the room number.
export async function startRoom(phones) {
  const [master, ...guests] = phones;
  await openFriends(master.page);
  await tap(master.page, 'Create a room');
  await waitForText(master.page, 'Your room').catch(async (e) => {
    throw new Error(`no room: ${JSON.stringify(await texts(master.page))} ${e.message}`);
  });
  const number = await roomNumber(master.page);
  for (const [k, g] of guests.entries()) {
    await openFriends(g.page);
    await tap(g.page, 'Join a room');
    await waitForText(g.page, 'Room number');
    await g.page.getByRole('textbox', { name: '5 digits' }).fill(number);
    await tap(g.page, 'Join');
    await waitForText(g.page, 'Waiting room');
    await waitForText(master.page, `${k + 2}.  ${g.name}`);
  }
  await pressStart(master);
  for (const p of phones) await waitForText(p.page, 'Get\nReady', 30000);
  return number;
}

export async function pressStart(master) {
  await master.page.waitForFunction(() => {
    const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'Start');
    return b && !b.disabled;
  });
  await tap(master.page, 'Start');
}

// n phones in one room, at the room table, the first the room master.
export async function roomOf(browser, server, n, options = {}) {
  const phones = await phonesOf(browser, server, n, options);
  await startRoom(phones);
  return phones;
}

// Every phone presses PUT whenever it shows (skipping `idle` phones), until each of `until`
// shows the end panel.
export async function playToTheEnd(phones, until = phones, { idle = [], timeout = 240000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (Date.now() > deadline) throw new Error('the room match did not end in time');
    let over = 0;
    for (const p of until) if ((await texts(p.page)).includes(END)) over++;
    if (over === until.length) return;
    for (const p of phones) {
      if (idle.includes(p) || p.page.isClosed()) continue;
      const put = button(p.page, 'PUT');
      if (await put.isVisible().catch(() => false)) await put.click({ timeout: 500 }).catch(() => {});
    }
    await phones[0].page.waitForTimeout(20);
  }
}
