// How long a phone whose page is loaded again mid-match takes to show its live room table again
// (a measurement, not a test: it asserts nothing). Two phones in Chromium against a real
// pilorin-server play a match; the second phone's page is reloaded N times, and each time the
// time from the reload to the turn label shown on its table again is taken (the page's load,
// the start of the game, its connection, the rejoin with the seat its tab kept, the table and
// the master's answer). Prints p50, p90 and the largest, in milliseconds.
//
//   node bench/browser/room_reload.mjs [--reloads 20]
//
// Needs `make native web`; PILORIN_WEB_ROOT and PILORIN_SERVER choose another build.
function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const reloads = Number(option('reloads', '20'));
const { startGameServer, launchBrowser, waitForText } = await import('../../tests/browser/support/harness.mjs');
const { phonesOf, startRoom } = await import('../../tests/browser/support/room.mjs');

const server = await startGameServer();
const browser = await launchBrowser();
try {
  const phones = await phonesOf(browser, server, 2, { tag: 'reloadbench', speed: 1 });
  await startRoom(phones);
  await waitForText(phones[0].page, "Ann's\nTurn", 30000);
  const bob = phones[1];
  const times = [];
  for (let k = 0; k < reloads; k++) {
    const started = performance.now();
    await bob.page.reload();
    await bob.page.waitForFunction(
      () => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && e.textContent.endsWith('\nTurn')),
      null, { timeout: 30000, polling: 'raf' });
    times.push(performance.now() - started);
    await bob.page.waitForTimeout(500);
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`room_reload: ${times.length} reloads, page reload to the live table: ` +
              `p50 ${at(0.5).toFixed(0)} ms, p90 ${at(0.9).toFixed(0)} ms, max ${times[times.length - 1].toFixed(0)} ms`);
  for (const p of phones) await p.ctx.close();
} finally {
  await browser.close();
  await server.close();
}
