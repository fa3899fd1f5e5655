// A first launch in Chromium, as a new player meets the game: the launch checks the published
// version, asks for a name (refusing an empty one), pays the welcome coins and opens the menu.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { button, openGame, shownTexts, stored, useGameServer, waitForText } from './support/harness.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

test('a first launch asks for a name, refuses an empty one, pays 500 coins and opens the menu', async () => {
  const { page, problems, ctx } = await openGame(browser, server, { query: '?profile=newcomer&seed=4&speed=4', frontEnd: true });
  await waitForText(page, 'What should we call you?');
  assert.equal(await stored(page, 'newcomer', 'i', 'Coins'), null, 'no coins before a name');

  await button(page, "Let's play").click();
  await waitForText(page, 'Please type a name first.');
  await button(page, 'OK').click();
  assert.equal(await stored(page, 'newcomer', 's', 'PlayerName'), null);

  await page.getByPlaceholder('Your name').fill('Mira');
  await button(page, "Let's play").click();
  await page.waitForFunction(() => localStorage.getItem('pilorin:newcomer:s:PlayerName') === 'Mira', null, { timeout: 20000 });
  await page.waitForFunction(() => localStorage.getItem('pilorin:newcomer:i:Coins') === '500', null, { timeout: 20000 });
  assert.equal(await stored(page, 'newcomer', 'i', 'volume'), '100');
  // The menu shows the player's coins.
  await page.waitForFunction(() => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && /500/.test(e.textContent)), null, { timeout: 20000 });
  await page.screenshot({ path: 'test-artifacts/menu-first-launch.png' });

  // A reload goes straight past the name entry: the name is kept.
  await page.reload();
  await page.waitForFunction(() => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && /500/.test(e.textContent)), null, { timeout: 20000 });
  assert.ok(!(await shownTexts(page)).includes('What should we call you?'));
  assert.equal(await stored(page, 'newcomer', 'i', 'Coins'), '500', 'the welcome is paid once');
  assert.deepEqual(problems, []);
  await ctx.close();
});
