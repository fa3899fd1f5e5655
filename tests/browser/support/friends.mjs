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
