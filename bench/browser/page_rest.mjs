// What a still screen costs a phone's processor (a measurement, not a test: it asserts
// nothing). For each screen, the renderer's CPU time per wall second over a window (CDP
// Performance.getMetrics ProcessTime), beside the same screen copied as a static page (its
// DOM without scripts, same style and art): the floor any page showing it pays.
//   - the main menu of a returning player, untouched;
//   - the offline table while the player holds the turn and does not press (the turn timer
//     counts down and puts by itself after 20 s; the computer seats then play);
//   - the room table of a two-phone room on the other phone's turn (the other holds it).
//
//   node bench/browser/page_rest.mjs [--seconds 30] [--screens menu,table,room]
//
// Needs `make native web`; PILORIN_WEB_ROOT and PILORIN_SERVER choose another build.

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

async function processSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'ProcessTime')?.value ?? NaN;
}

// The renderer's share of one core over `seconds` of the page as it is.
async function cpuShare(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const frames0 = await page.evaluate(() => window.pilorin?.stats?.frames ?? 0);
  const t0 = await processSeconds(cdp);
  const w0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const t1 = await processSeconds(cdp);
  const wall = (Date.now() - w0) / 1000;
  const frames1 = await page.evaluate(() => window.pilorin?.stats?.frames ?? 0);
  await cdp.detach();
  return { share: (t1 - t0) / wall, framesPerSecond: (frames1 - frames0) / wall };
}

// The screen as a page without scripts: what it shows, its style and art, nothing running.
async function staticShare(browser, page, seconds) {
  const html = await page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true);
    for (const s of copy.querySelectorAll('script, link[rel="modulepreload"], link[rel="preload"], link[rel="manifest"]')) s.remove();
    return `<!doctype html>${copy.outerHTML}`;
  });
  const ctx = await browser.newContext({ viewport: page.viewportSize() });
  const copy = await ctx.newPage();
  const base = new URL(page.url()).origin;
  await copy.route(`${base}/__static__`, (route) => route.fulfill({ contentType: 'text/html', body: html }));
  await copy.goto(`${base}/__static__`);
  await copy.waitForTimeout(1500);
  const result = await cpuShare(copy, seconds);
  await ctx.close();
  return result;
}

async function main() {
  const { startGameServer, launchBrowser, tap, waitForText, openTable, openGame, button } = await import(
    '../../tests/browser/support/harness.mjs'
  );
  const { openFrontEnd, returningPlayer } = await import('../../tests/browser/support/front_end.mjs');
  const { openFriends, roomNumber } = await import('../../tests/browser/support/friends.mjs');
  const seconds = Math.max(5, Number(option('seconds', '30')));
  const screens = option('screens', 'menu,table,room').split(',');
  const server = await startGameServer();
  const browser = await launchBrowser();
  const report = (name, live, still) =>
    console.log(
      `${name}: page ${(live.share * 100).toFixed(2)} % of a core (${live.framesPerSecond.toFixed(1)} game frames/s), ` +
        `static copy ${(still.share * 100).toFixed(2)} %, ratio ${(live.share / still.share).toFixed(1)}x`,
    );
  try {
    if (screens.includes('menu')) {
      const { ctx, page } = await openFrontEnd(browser, server, 'rest-menu', { values: returningPlayer('Ann', { Coins: 300 }) });
      await waitForText(page, 'Play');
      await page.waitForTimeout(3000);  // the launch's moves are over
      report('main menu', await cpuShare(page, seconds), await staticShare(browser, page, seconds));
      await ctx.close();
    }
    if (screens.includes('table')) {
      const { ctx, page } = await openGame(browser, server, { query: '?profile=rest-table&seed=5' });
      await openTable(page, 2);
      report('offline table, the player waiting', await cpuShare(page, seconds), await staticShare(browser, page, seconds));
      await ctx.close();
    }
    if (screens.includes('room')) {
      const phones = [];
      for (const [i, name] of ['Ann', 'Bob'].entries()) {
        phones.push(await openFrontEnd(browser, server, `rest-room-${name}`, { values: returningPlayer(name, { Coins: 300 }), query: `&seed=${77 + i}` }));
      }
      const [ann, bob] = phones;
      await openFriends(ann.page);
      await tap(ann.page, 'Create a room');
      await waitForText(ann.page, 'Your room');
      const number = await roomNumber(ann.page);
      await openFriends(bob.page);
      await tap(bob.page, 'Join a room');
      await waitForText(bob.page, 'Room number');
      await bob.page.getByRole('textbox', { name: '5 digits' }).fill(number);
      await tap(bob.page, 'Join');
      await waitForText(ann.page, '2.  Bob');
      await ann.page.waitForFunction(() => {
        const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'Start');
        return b && !b.disabled;
      });
      await tap(ann.page, 'Start');
      await waitForText(bob.page, "Ann's\nTurn", 60000);
      await bob.page.waitForTimeout(1000);
      if (await button(bob.page, 'PUT').isVisible().catch(() => false)) throw new Error('Bob holds the turn');
      report("room table, another's turn", await cpuShare(bob.page, seconds), await staticShare(browser, bob.page, seconds));
      for (const p of phones) await p.ctx.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
