// What a still screen costs a phone's processor (a measurement, not a test: it asserts
// nothing). For each screen, the renderer's CPU time per wall second over a window (CDP
// Performance.getMetrics ProcessTime), beside the same screen copied as a static page (its
// DOM without scripts, same style and art): the floor any page showing it pays.
//   - the main menu of a returning player, untouched;
//   - the offline table while the player holds the turn and does not press (the turn timer
//     counts down and puts by itself after 20 s; the computer seats then play);
//   - the room table of a two-phone room on the other phone's turn (the other holds it).
//
// Each screen is opened afresh for every run (--runs, 3 by default) and measured once it has
// settled (the launch's or the deal's moves over) and --warmup seconds (5) more have gone by,
// in which the browser finishes optimising the WebAssembly the screen runs; its static copy opens in a context of the
// same viewport and touch, after the live page has closed, so that neither runs beside the
// other. The figures are the medians of the runs; each run's are printed too, since the
// machine may be shared.
//
//   node bench/browser/page_rest.mjs [--seconds 30] [--runs 3] [--warmup 5] [--screens menu,table,room]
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
// The page's counts: game frames, and the frame loop's runs by what brought them.
const counts = (page) =>
  page.evaluate(() => {
    const s = window.pilorin?.stats;
    return { frames: s?.frames ?? 0, animation: s?.runs?.animation ?? NaN };
  });

async function cpuShare(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const c0 = await counts(page);
  const t0 = await processSeconds(cdp);
  const w0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const t1 = await processSeconds(cdp);
  const wall = (Date.now() - w0) / 1000;
  const c1 = await counts(page);
  await cdp.detach();
  return { share: (t1 - t0) / wall, framesPerSecond: (c1.frames - c0.frames) / wall, animationPerSecond: (c1.animation - c0.animation) / wall };
}

// The screen as a page without scripts: what it shows, its style and art, nothing running.
function staticCopy(page) {
  return page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true);
    for (const s of copy.querySelectorAll('script, link[rel="modulepreload"], link[rel="preload"], link[rel="manifest"]')) s.remove();
    return `<!doctype html>${copy.outerHTML}`;
  });
}

// The copy in a context like the live page's (its viewport, touch as the harness gives it).
async function staticShare(browser, { html, url, viewport }, seconds) {
  const ctx = await browser.newContext({ viewport, hasTouch: viewport.width < 800 });
  const copy = await ctx.newPage();
  const base = new URL(url).origin;
  await copy.route(`${base}/__static__`, (route) => route.fulfill({ contentType: 'text/html', body: html }));
  await copy.goto(`${base}/__static__`);
  await copy.waitForTimeout(1500);
  const result = await cpuShare(copy, seconds);
  await ctx.close();
  return result;
}

// The live page's share over the window, then its static copy's once the live page is closed.
async function measure(browser, page, seconds, warmup, close) {
  await page.waitForTimeout(warmup * 1000);
  const live = await cpuShare(page, seconds);
  const screen = { html: await staticCopy(page), url: page.url(), viewport: page.viewportSize() };
  await close();
  return { live, still: await staticShare(browser, screen, seconds) };
}

// Until the page has rested at least once (the moves that opened the screen are over).
async function settled(page) {
  const rests = await page.evaluate(() => window.pilorin.stats.rests);
  await page.waitForFunction((n) => window.pilorin.stats.rests > n, rests, { timeout: 30000 });
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

async function main() {
  const { startGameServer, launchBrowser, tap, waitForText, openTable, openGame, button } = await import(
    '../../tests/browser/support/harness.mjs'
  );
  const { openFrontEnd, returningPlayer } = await import('../../tests/browser/support/front_end.mjs');
  const { openFriends, roomNumber } = await import('../../tests/browser/support/friends.mjs');
  const seconds = Math.max(5, Number(option('seconds', '30')));
  const runs = Math.max(1, Number(option('runs', '3')));
  const warmup = Math.max(0, Number(option('warmup', '5')));
  const screens = option('screens', 'menu,table,room').split(',');
  const server = await startGameServer();
  const browser = await launchBrowser();
  const pct = (x) => `${(x * 100).toFixed(2)} %`;
  const report = (name, results) => {
    for (const [i, { live, still }] of results.entries()) {
      console.log(
        `  ${name}, run ${i + 1}: page ${pct(live.share)} (${live.framesPerSecond.toFixed(1)} game frames/s, ` +
          `${live.animationPerSecond.toFixed(1)} animation frames/s), static copy ${pct(still.share)}`,
      );
    }
    const live = median(results.map((r) => r.live.share));
    const still = median(results.map((r) => r.still.share));
    console.log(`${name}: page ${pct(live)} of a core, static copy ${pct(still)}, ratio ${(live / still).toFixed(1)}x (medians of ${results.length})`);
  };
  // Each screen, opened afresh: resolves to the page to measure and how to close it.
  const openers = {
    async menu() {
      const { ctx, page } = await openFrontEnd(browser, server, 'rest-menu', { values: returningPlayer('Ann', { Coins: 300 }) });
      await waitForText(page, 'Play');
      await page.waitForTimeout(3000);  // the launch's moves are over
      await settled(page);
      return { page, close: () => ctx.close() };
    },
    async table() {
      const { ctx, page } = await openGame(browser, server, { query: '?profile=rest-table&seed=5' });
      await openTable(page, 2);
      await settled(page);  // the deal is over; the turn timer counts on
      return { page, close: () => ctx.close() };
    },
    async room(run) {
      // Seeds of their own in each run: the room number comes from the master's random, and the
      // last run's room may still be kept for its players' return.
      const phones = [];
      for (const [i, name] of ['Ann', 'Bob'].entries()) {
        phones.push(await openFrontEnd(browser, server, `rest-room-${name}`, { values: returningPlayer(name, { Coins: 300 }), query: `&seed=${77 + i + 2 * run}` }));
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
      return {
        page: bob.page,
        close: async () => {
          for (const p of phones) await p.ctx.close();
        },
      };
    },
  };
  const names = { menu: 'main menu', table: 'offline table, the player waiting', room: "room table, another's turn" };
  try {
    for (const screen of screens) {
      if (!openers[screen]) throw new Error(`no screen ${screen}`);
      const results = [];
      for (let i = 0; i < runs; i++) {
        const { page, close } = await openers[screen](i);
        results.push(await measure(browser, page, seconds, warmup, close));
      }
      report(names[screen], results);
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
