// What a friends room costs each phone in mobile data (a measurement, not a test: it asserts
// nothing). Whole matches in Chromium against a real pilorin-server, with 3 and 5 phones at the
// game's own speed; every phone presses PUT a moment after it shows, as a player would. Prints
// per room size: the room messages a second and the bytes an hour, up and down, per phone
// (WebSocket frame headers counted, masks included), and the TCP segments a second per phone
// as the server's sockets count them (ACKs included); then the same for the end panel.
//
//   node bench/browser/room_data.mjs [--phones 3,5] [--think-ms 700] [--max-seconds 420] [--end-seconds 20]
//
// Needs `make native web`; PILORIN_WEB_ROOT and PILORIN_SERVER choose another build (to
// measure another branch's page and server the same way).
import { execFileSync } from 'node:child_process';

const NAMES = ['Ann', 'Bob', 'Cem', 'Dan', 'Eve'];
const END = 'MATCH OVER';

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// The bytes a WebSocket frame of `payload` bytes takes on the wire: a phone's frames carry a
// four-byte mask, the server's none.
export function frameBytes(payload, fromPhone) {
  const length = payload < 126 ? 0 : payload < 65536 ? 2 : 8;
  return 2 + length + (fromPhone ? 4 : 0) + payload;
}

// Segments in and out of each established socket of the server's port (TCP_INFO via ss), by the
// socket's peer address, so that a window counts what moved in it on the sockets open at both of
// its ends: the phones' room connections (a socket that closes meanwhile would take its counts
// with it; one opened meanwhile is a picture's fetch, not the room).
function serverSegments(port) {
  let text = '';
  try {
    text = execFileSync('ss', ['-tinH', 'state', 'established', `( sport = :${port} )`], { encoding: 'utf8' });
  } catch {
    return null;
  }
  const sockets = new Map();
  let peer = null;
  for (const line of text.split('\n')) {
    if (line && !/^\s/.test(line)) {
      const columns = line.trim().split(/\s+/);
      peer = columns[columns.length - 1];
      continue;
    }
    const m = /segs_out:(\d+) segs_in:(\d+)/.exec(line);
    if (m && peer) sockets.set(peer, { segsOut: Number(m[1]), segsIn: Number(m[2]) });
  }
  return sockets;
}

function segmentsBetween(before, after) {
  let segsIn = 0;
  let segsOut = 0;
  for (const [peer, now] of after) {
    const then = before.get(peer);
    if (!then) continue;
    segsIn += now.segsIn - then.segsIn;
    segsOut += now.segsOut - then.segsOut;
  }
  return { segsIn, segsOut };
}

class FrameCounter {
  constructor() {
    this.reset();
  }
  reset() {
    this.up = { messages: 0, bytes: 0 };
    this.down = { messages: 0, bytes: 0 };
  }
  static async attach(page) {
    const counter = new FrameCounter();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    const size = (r) => (r.opcode === 2 ? Buffer.from(r.payloadData, 'base64').length : Buffer.byteLength(r.payloadData));
    cdp.on('Network.webSocketFrameSent', ({ response }) => {
      counter.up.messages++;
      counter.up.bytes += frameBytes(size(response), true);
    });
    cdp.on('Network.webSocketFrameReceived', ({ response }) => {
      counter.down.messages++;
      counter.down.bytes += frameBytes(size(response), false);
    });
    return counter;
  }
}

async function main() {
  const { startGameServer, launchBrowser, tap, waitForText, button } = await import('../../tests/browser/support/harness.mjs');
  const { openFrontEnd, returningPlayer } = await import('../../tests/browser/support/front_end.mjs');
  const { openFriends, roomNumber } = await import('../../tests/browser/support/friends.mjs');
  const sizes = option('phones', '3,5').split(',').map(Number).filter((n) => n >= 2 && n <= 5);
  const thinkMs = Math.max(0, Number(option('think-ms', '700')));
  const maxSeconds = Math.max(10, Number(option('max-seconds', '420')));
  const endSeconds = Math.max(1, Number(option('end-seconds', '20')));

  const server = await startGameServer();
  const port = Number(new URL(server.url).port);
  const browser = await launchBrowser();
  const texts = (page) =>
    page.evaluate(() => [...document.querySelectorAll('#stage .t')].filter((e) => e.offsetParent !== null).map((e) => e.textContent));
  let seed = 900;
  try {
    for (const n of sizes) {
      seed += 10;
      const phones = [];
      for (let i = 0; i < n; i++) {
        const profile = `data${seed}-${NAMES[i].toLowerCase()}`;
        const phone = await openFrontEnd(browser, server, profile, {
          values: returningPlayer(NAMES[i], { Coins: 300 }),
          query: `&seed=${seed + i}`,
        });
        phones.push({ ...phone, frames: await FrameCounter.attach(phone.page) });
      }
      const [master, ...guests] = phones;
      await openFriends(master.page);
      await tap(master.page, 'Create a room');
      await waitForText(master.page, 'Your room');
      const number = await roomNumber(master.page);
      for (const [k, g] of guests.entries()) {
        await openFriends(g.page);
        await tap(g.page, 'Join a room');
        await waitForText(g.page, 'Room number');
        await g.page.getByRole('textbox', { name: '5 digits' }).fill(number);
        await tap(g.page, 'Join');
        await waitForText(master.page, `${k + 2}.  ${NAMES[k + 1]}`);
      }
      await master.page.waitForFunction(() => {
        const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'Start');
        return b && !b.disabled;
      });
      for (const p of phones) p.frames.reset();
      const segs0 = serverSegments(port);
      const t0 = Date.now();
      await tap(master.page, 'Start');

      // The match: each phone presses PUT thinkMs after it first sees it.
      const seenAt = new Map();
      let ended = false;
      while (Date.now() - t0 < maxSeconds * 1000) {
        let over = 0;
        for (const p of phones) if ((await texts(p.page)).includes(END)) over++;
        if (over === n) {
          ended = true;
          break;
        }
        for (const p of phones) {
          const put = button(p.page, 'PUT');
          if (!(await put.isVisible().catch(() => false))) {
            seenAt.delete(p);
            continue;
          }
          if (!seenAt.has(p)) seenAt.set(p, Date.now());
          if (Date.now() - seenAt.get(p) >= thinkMs) {
            await put.click({ timeout: 500 }).catch(() => {});
            seenAt.delete(p);
          }
        }
        await master.page.waitForTimeout(50);
      }
      const matchSeconds = (Date.now() - t0) / 1000;
      const segs1 = serverSegments(port);
      report(`${n} phones, match (${matchSeconds.toFixed(0)} s${ended ? ', to the end' : ', cut short'})`, phones, matchSeconds, segs0, segs1);

      // The end panel: only the heartbeat should go on.
      for (const p of phones) p.frames.reset();
      const e0 = Date.now();
      const segs2 = serverSegments(port);
      await master.page.waitForTimeout(endSeconds * 1000);
      report(`${n} phones, end panel`, phones, (Date.now() - e0) / 1000, segs2, serverSegments(port));
      for (const p of phones) await p.ctx.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

function report(title, phones, seconds, segsBefore, segsAfter) {
  const n = phones.length;
  const sum = (pick) => phones.reduce((s, p) => s + pick(p.frames), 0) / n;
  const upMsg = sum((f) => f.up.messages) / seconds;
  const downMsg = sum((f) => f.down.messages) / seconds;
  const upMB = (sum((f) => f.up.bytes) / seconds) * 3600 / 1e6;
  const downMB = (sum((f) => f.down.bytes) / seconds) * 3600 / 1e6;
  let segs = 'n/a';
  if (segsBefore && segsAfter) {
    const moved = segmentsBetween(segsBefore, segsAfter);
    const up = moved.segsIn / n / seconds;
    const down = moved.segsOut / n / seconds;
    segs = `${up.toFixed(1)} up + ${down.toFixed(1)} down`;
  }
  console.log(
    `${title}: per phone ${upMsg.toFixed(2)} msg/s up, ${downMsg.toFixed(2)} msg/s down; ` +
      `${upMB.toFixed(3)} MB/h up + ${downMB.toFixed(3)} MB/h down = ${(upMB + downMB).toFixed(3)} MB/h; TCP segments/s ${segs}`,
  );
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
