// What the friends tests share: the way into the lobby from the main menu, and the room number
// the room master's panel shows.
import { tap, waitForText } from './harness.mjs';

export async function openFriends(page) {
  await tap(page, 'Play');
  await waitForText(page, 'Choose a game');
  await tap(page, 'Play with friends');
  await waitForText(page, 'Online');
}

export async function roomNumber(page) {
  const handle = await page.waitForFunction(() => {
    const texts = [...document.querySelectorAll('#stage .t')].filter((e) => e.offsetParent !== null);
    const n = texts.find((e) => /^\d{5}$/.test(e.textContent));
    return n ? n.textContent : false;
  });
  return handle.jsonValue();
}

export const UNAVAILABLE = 'Rooms are not available right now, try again in a moment';

// Creates a room from the lobby, asking again while the room directory of nodes on a Redis that
// just came up waits out its first lease before it gives out numbers.
export async function createRoomWhenAvailable(page) {
  for (let attempt = 0; attempt < 20; attempt++) {
    await tap(page, 'Create a room');
    const shown = await Promise.race([
      waitForText(page, 'Your room').then(() => 'room'),
      waitForText(page, UNAVAILABLE).then(() => 'unavailable'),
    ]);
    if (shown === 'room') return;
    await tap(page, 'OK');
    await page.waitForTimeout(200);
  }
  throw new Error('no room created');
}

// From the main menu into the room of that number, to its waiting room.
export async function joinByNumber(page, number) {
  await openFriends(page);
  await tap(page, 'Join a room');
  await waitForText(page, 'Room number');
  await page.getByRole('textbox', { name: '5 digits' }).fill(number);
  await tap(page, 'Join');
  await waitForText(page, 'Waiting room');
}
