// What Chromium does with a room page in the background (a measurement, not a test: it
// asserts nothing). Two phones in a friends room over a real pilorin-server; once the match
// runs, the guest's page goes to the background for each of the given durations (a fresh room
// each time) while the master plays on, pressing PUT whenever it shows. Prints, per duration:
// the hidden page's game frames a second, its room messages sent a second, whether its
// connection stayed (closes seen by the page, "You are disconnected" on it, "Players left" on
// the master), and whether the match went on (turns seen on the master, the hidden phone's
// turns ended by its own timer).
//
//   node scripts/bench_hidden_room.mjs [--seconds 30,180] [--speed 1]
//
// Needs `make native web`. How the page is hidden: the guest runs in a Chromium process of
// its own, with no automation client attached while it is hidden, and a second tab of the same
// window is brought to the front, as when a player switches tabs or apps. A page driven by
// Playwright never goes hidden (its focus emulation keeps the page counted as shown), so the
// guest's lobby steps run over Playwright first and Playwright then lets go of that browser;
// from then on the script speaks the DevTools protocol itself, which keeps nothing awake.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

async function main() {
  const { startGameServer, launchBrowser, contextWithProfile, tap, waitForText, button, shownTexts } = await import(
    '../tests/browser/support/harness.mjs'
  );
  const { returningPlayer } = await import('../tests/browser/support/front_end.mjs');
  const durations = option('seconds', '30,180').split(',').map(Number).filter((s) => s > 0 && s <= 1800);
  const speed = Math.max(1, Math.min(4, Number(option('speed', '1')) || 1));

  const server = await startGameServer();
  const browser = await launchBrowser();
  let seed = 700;
  try {
    for (const seconds of durations) {
      const result = await hiddenRoom(seconds, (seed += 10));
      report(seconds, result);
    }
  } finally {
    await browser.close();
    await server.close();
  }

  async function openFriends(page) {
    await tap(page, 'Play');
    await waitForText(page, 'Choose a game');
    await tap(page, 'Play with friends');
    await waitForText(page, 'Online');
  }

  async function hiddenRoom(seconds, seed) {
    const query = (profile, s) => `${server.url}?profile=${profile}&speed=${speed}&seed=${s}`;
    // The master, in hand all along.
    const annCtx = await contextWithProfile(browser, `hid${seed}-ann`, returningPlayer('Ann', { Coins: 300 }));
    const ann = await annCtx.newPage();
    await ann.goto(query(`hid${seed}-ann`, seed));
    // The guest, in a Chromium of its own.
    const guest = await GuestChromium.start();
    try {
      const pw = await chromium.connectOverCDP(guest.url);
      const bobCtx = pw.contexts()[0];
      const entries = Object.entries(returningPlayer('Bob', { Coins: 300 })).map(([k, v]) => [
        `pilorin:hid${seed}-bob:${typeof v === 'number' ? 'i' : 's'}:${k}`,
        String(v),
      ]);
      await bobCtx.addInitScript((entries) => {
        if (localStorage.getItem('hidden-bench-seeded') === null) {
          for (const [k, v] of entries) localStorage.setItem(k, v);
          localStorage.setItem('hidden-bench-seeded', '1');
        }
        // What the page's room socket does, kept in the page: sends and closes.
        const probe = { sent: 0, closes: [], visibility: [] };
        window.hiddenProbe = probe;
        const Native = window.WebSocket;
        window.WebSocket = class extends Native {
          constructor(...args) {
            super(...args);
            this.addEventListener('close', (e) => probe.closes.push({ at: Date.now(), code: e.code, reason: e.reason }));
          }
          send(data) {
            probe.sent++;
            return super.send(data);
          }
        };
        document.addEventListener('visibilitychange', () => probe.visibility.push({ at: Date.now(), state: document.visibilityState }));
      }, entries);
      const bob = bobCtx.pages()[0] ?? (await bobCtx.newPage());
      await bob.goto(query(`hid${seed}-bob`, seed + 1));

      await openFriends(ann);
      await tap(ann, 'Create a room');
      await waitForText(ann, 'Your room');
      const number = await (
        await ann.waitForFunction(() => {
          const n = [...document.querySelectorAll('#stage .t')].find((e) => e.offsetParent !== null && /^\d{5}$/.test(e.textContent));
          return n ? n.textContent : false;
        })
      ).jsonValue();
      await openFriends(bob);
      await tap(bob, 'Join a room');
      await waitForText(bob, 'Room number');
      await bob.getByRole('textbox', { name: '5 digits' }).fill(number);
      await tap(bob, 'Join');
      await waitForText(ann, '2.  Bob');
      await ann.waitForFunction(() => {
        const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'Start');
        return b && !b.disabled;
      });
      await tap(ann, 'Start');
      await waitForText(ann, "Ann's\nTurn", 60000);
      await waitForText(bob, "Ann's\nTurn", 20000);
      const bobUrl = bob.url();
      await pw.close();  // lets go of the guest's browser; its page stays as it is

      const bobPage = await guest.attach(bobUrl);
      const sample = () =>
        guest.evaluate(
          bobPage,
          `JSON.stringify({ at: Date.now(), frames: window.pilorin.stats.frames, visibility: document.visibilityState,
             sent: window.hiddenProbe.sent, closes: window.hiddenProbe.closes,
             texts: [...document.querySelectorAll('#stage .t')].filter((e) => e.offsetParent !== null).map((e) => e.textContent) })`,
        );
      await guest.newTab();
      const hiddenAt = Date.now();
      const samples = [JSON.parse(await sample())];
      const turns = [];
      let annPuts = 0;
      let lastTurn = null;
      let nextSample = hiddenAt + 1000;
      const annTexts = [];
      while (Date.now() - hiddenAt < seconds * 1000) {
        const texts = await shownTexts(ann);
        const turn = texts.find((t) => /^\w+'s\nTurn$/.test(t)) ?? null;
        if (turn !== null && turn !== lastTurn) {
          turns.push({ at: Date.now() - hiddenAt, who: turn.split("'")[0] });
          lastTurn = turn;
        }
        for (const t of texts) {
          if (/left|disconnected|Network|won the game/i.test(t) && !annTexts.some((x) => x.text === t)) annTexts.push({ text: t, at: Date.now() - hiddenAt });
        }
        const put = button(ann, 'PUT');
        if (await put.isVisible().catch(() => false)) {
          await put.click({ timeout: 500 }).then(() => annPuts++, () => {});
        }
        if (Date.now() >= nextSample) {
          samples.push(JSON.parse(await sample()));
          nextSample += 1000;
        }
        await ann.waitForTimeout(50);
      }
      samples.push(JSON.parse(await sample()));
      // Back in front: does it pick up again?
      await guest.activate(bobPage);
      await new Promise((ok) => setTimeout(ok, 3000));
      const back = JSON.parse(await sample());
      const annBack = await shownTexts(ann);
      await annCtx.close();
      return { samples, back, turns, annPuts, annTexts, annBack, hiddenAt };
    } finally {
      await guest.close();
    }
  }
}

function report(seconds, { samples, back, turns, annPuts, annTexts, annBack, hiddenAt }) {
  const first = samples[0];
  const last = samples[samples.length - 1];
  const after = (s) => samples.filter((x) => x.at - hiddenAt <= s * 1000 + 500).at(-1);
  const firstTen = after(10);
  const span = (last.at - first.at) / 1000;
  const rates = [];
  for (let i = 1; i < samples.length; i++) {
    const dt = (samples[i].at - samples[i - 1].at) / 1000;
    if (dt > 0) rates.push((samples[i].frames - samples[i - 1].frames) / dt);
  }
  const sorted = [...rates].sort((a, b) => a - b);
  const pick = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1) : '-');
  const hiddenStates = new Set(samples.map((s) => s.visibility));
  const bobTurns = [];
  for (let i = 0; i < turns.length; i++) {
    if (turns[i].who !== 'Bob') continue;
    const end = turns[i + 1];
    bobTurns.push(end ? `ended after ${((end.at - turns[i].at) / 1000).toFixed(1)} s (at ${(end.at / 1000).toFixed(1)} s)` : `still running at the end (${((seconds * 1000 - turns[i].at) / 1000).toFixed(1)} s)`);
  }
  console.log(`== hidden for ${seconds} s`);
  console.log(`  visibility seen on the hidden page: ${[...hiddenStates].join(', ')}`);
  console.log(`  game frames: ${last.frames - first.frames} in ${span.toFixed(1)} s = ${((last.frames - first.frames) / span).toFixed(2)} a second`);
  console.log(`    per one-second sample: min ${pick(0)}, median ${pick(0.5)}, max ${pick(1 - 1e-9)}`);
  if (firstTen && firstTen !== first)
    console.log(`    first 10 s: ${((firstTen.frames - first.frames) / ((firstTen.at - first.at) / 1000)).toFixed(2)} a second; after: ${((last.frames - firstTen.frames) / ((last.at - firstTen.at) / 1000)).toFixed(2)} a second`);
  console.log(`  room messages sent by the hidden page: ${last.sent - first.sent} = ${((last.sent - first.sent) / span).toFixed(2)} a second`);
  const timeline = [];
  for (let t = 5; t <= seconds; t += 5) {
    const a = after(t - 5);
    const b = after(t);
    if (a && b && b.at > a.at) timeline.push(String(b.frames - a.frames));
  }
  console.log(`    game frames in each 5 s: ${timeline.join(' ')}`);
  const closes = last.closes.map((c) => `${c.code} "${c.reason}" at ${((c.at - hiddenAt) / 1000).toFixed(1)} s`);
  console.log(`  its socket closes: ${closes.length ? closes.join(', ') : 'none'}`);
  console.log(`  texts about leaving on the hidden page: ${JSON.stringify(last.texts.filter((t) => /disconnected|left/i.test(t)))}`);
  console.log(`  texts about leaving or the end on the master: ${annTexts.map((x) => `${JSON.stringify(x.text)} at ${(x.at / 1000).toFixed(1)} s`).join(', ') || 'none'}`);
  console.log(`  turns seen on the master: ${turns.map((t) => `${t.who}@${(t.at / 1000).toFixed(1)}s`).join(' ') || 'none'}`);
  console.log(`  master's puts: ${annPuts}; the hidden phone's turns: ${bobTurns.join(', ') || 'none'}`);
  const backRate = (back.frames - last.frames) / ((back.at - last.at) / 1000);
  console.log(`  back in front 3 s: visibility ${back.visibility}, ${backRate.toFixed(1)} game frames a second, closes ${back.closes.length}`);
  console.log(`    turn on the hidden phone: ${JSON.stringify(back.texts.find((t) => /'s\nTurn$/.test(t)) ?? null)}, on the master: ${JSON.stringify(annBack.find((t) => /'s\nTurn$/.test(t)) ?? null)}`);
}

// A Chromium process of its own, spoken to over the DevTools protocol directly.
class GuestChromium {
  static async start() {
    const dir = mkdtempSync(join(tmpdir(), 'pilorin-hidden-'));
    const args = ['--headless', `--user-data-dir=${dir}`, '--remote-debugging-port=0', '--no-first-run', '--no-default-browser-check', '--window-size=360,640', 'about:blank'];
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const child = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const url = await new Promise((ok, fail) => {
      let out = '';
      const timer = setTimeout(() => fail(new Error(`chromium printed no DevTools address: ${out}`)), 15000);
      child.stderr.on('data', (d) => {
        out += d;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(out);
        if (m) {
          clearTimeout(timer);
          ok(m[1]);
        }
      });
      child.on('exit', (code) => fail(new Error(`chromium exited (${code}): ${out}`)));
    });
    return new GuestChromium(child, dir, url);
  }

  constructor(child, dir, url) {
    this.child = child;
    this.dir = dir;
    this.url = url;
    this.ws = null;
    this.ids = 0;
    this.waiting = new Map();
  }

  async connect() {
    if (this.ws) return;
    this.ws = new WebSocket(this.url);
    await new Promise((ok, fail) => {
      this.ws.onopen = ok;
      this.ws.onerror = fail;
    });
    this.ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      const w = m.id && this.waiting.get(m.id);
      if (!w) return;
      this.waiting.delete(m.id);
      if (m.error) w.fail(new Error(`${m.error.message}`));
      else w.ok(m.result);
    };
  }

  send(method, params = {}, sessionId) {
    return new Promise((ok, fail) => {
      const id = ++this.ids;
      this.waiting.set(id, { ok, fail });
      this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    });
  }

  // The page showing `url`, with a session of our own.
  async attach(url) {
    await this.connect();
    const { targetInfos } = await this.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page' && t.url === url);
    if (!target) throw new Error(`no page at ${url}`);
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    return { targetId: target.targetId, sessionId };
  }

  async evaluate(page, expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true }, page.sessionId);
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
    return r.result.value;
  }

  // A blank tab in the same window, in front: the page behind it is hidden.
  async newTab() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', newWindow: false });
    await this.send('Target.activateTarget', { targetId });
    return targetId;
  }

  activate(page) {
    return this.send('Target.activateTarget', { targetId: page.targetId });
  }

  async close() {
    try {
      this.ws?.close();
    } catch {
      // already closed
    }
    await new Promise((ok) => {
      this.child.once('exit', ok);
      this.child.kill('SIGTERM');
    });
    rmSync(this.dir, { recursive: true, force: true });
  }
}

if (typeof WebSocket === 'undefined') {
  // Node 20 has its WebSocket client behind a flag.
  const child = spawn(process.execPath, ['--experimental-websocket', ...process.argv.slice(1)], { stdio: 'inherit' });
  child.on('exit', (code) => process.exit(code ?? 1));
} else {
  await main();
}
