// What the browser tests share: the game served on loopback, Chromium from the system, a page
// at a given size with its console watched, and small waits on what the page shows.
import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync, mkdirSync, readFileSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const webRoot = resolve(process.env.PILORIN_WEB_ROOT ?? join(repo, 'build/web-root'));
export const artifacts = join(repo, 'test-artifacts');
const serverBinary = resolve(process.env.PILORIN_SERVER ?? join(repo, 'build/native/server/pilorin-server'));

export const VIEWPORTS = {
  portrait: { width: 360, height: 640 },
  landscape: { width: 640, height: 360 },
  desktop: { width: 1280, height: 720 },
};

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(dir, name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  throw new Error(`${name} is not on PATH (install Debian's chromium)`);
}

// Serves the web root with the game's own server on a free loopback port; `versionFile` is
// published as /version.txt instead of the game's own version.
// `args`: more flags for the server (given after the defaults, so they win).
export async function startGameServer({ versionFile, args: more = [] } = {}) {
  if (!existsSync(join(webRoot, 'index.html')) || !existsSync(join(webRoot, 'sw.js'))) {
    throw new Error(`${webRoot} is not assembled: run 'make web'`);
  }
  if (!existsSync(serverBinary)) throw new Error(`${serverBinary} is not built: run 'make native'`);
  const args = ['--web-root', webRoot, '--port', '0'];
  if (versionFile) args.push('--version-file', versionFile);
  args.push(...more);
  const child = spawn(serverBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error(`the server printed no address: ${output}`)), 10000);
    const look = (chunk) => {
      output += chunk;
      const m = /Pilorin at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => fail(new Error(`the server exited (${code}): ${output}`)));
  });
  return {
    url,
    close: () =>
      new Promise((ok) => {
        child.once('exit', ok);
        child.kill('SIGTERM');
      }),
  };
}

// One game server and one Chromium for a test file: started before its tests, closed after.
// `take` receives both once they run.
export function useGameServer(take) {
  let server;
  let browser;
  before(async () => {
    server = await startGameServer();
    browser = await launchBrowser();
    take(server, browser);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
}

// `args`: more Chromium flags (a test that trusts its own certificate, for one).
export async function launchBrowser({ args = [] } = {}) {
  return chromium.launch({ executablePath: onPath('chromium'), headless: true, args });
}

// A page of the game at `viewport` with the page options in `query`; `problems` collects the
// console's errors, the page's uncaught exceptions and failed requests; `logs` every console line.
// Unless `frontEnd` is set, the page opens on the seat chooser (?chooser=1), straight to a table.
export async function openGame(browser, server, { viewport = VIEWPORTS.portrait, query = '', context, frontEnd = false } = {}) {
  if (!frontEnd) query = query ? `${query}&chooser=1` : '?chooser=1';
  const ctx = context ?? (await browser.newContext({ viewport, hasTouch: viewport.width < 800 }));
  const page = await ctx.newPage();
  const problems = [];
  const logs = [];
  page.on('console', (msg) => {
    logs.push(msg.text());
    if (msg.type() === 'error') problems.push(`console: ${msg.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => {
    // The launch moves on 0.2 s after its first frame and cancels a version check still under
    // way (a slow machine, or ?speed=): the game's own abort, not a failure of the page.
    const cancelled = r.failure()?.errorText === 'net::ERR_ABORTED' && new URL(r.url()).pathname === '/version.txt';
    if (!cancelled) problems.push(`request: ${r.url()} ${r.failure()?.errorText}`);
  });
  await page.goto(`${server.url}${query}`);
  return { ctx, page, problems, logs };
}

// Where the built web root keeps a file of the game under its content-hashed name (the map the
// page carries); `file` is the name in the sources ("pilorin.wasm", "art/logo.svg").
export function shippedName(file) {
  const page = readFileSync(join(webRoot, 'index.html'), 'utf8');
  const m = /<script type="application\/json" id="asset-map">([^<]*)<\/script>/.exec(page);
  const map = m ? JSON.parse(m[1]) : {};
  return map[file] ?? file;
}

export function button(page, name) {
  return page.getByRole('button', { name, exact: true });
}

// Where a tap on the button named `name` takes effect: the button shown, accepting presses
// and not covered there (a panel may lie over another button of the same name). Looks at its
// centre first, then elsewhere on it; waits until there is such a point.
export async function tapPoint(page, name, timeout = 20000) {
  const handle = await page.waitForFunction(
    (n) => {
      const F = [0.5, 0.3, 0.7, 0.15, 0.85];
      const buttons = [...document.querySelectorAll('#stage button')];
      for (let i = 0; i < buttons.length; i++) {
        const b = buttons[i];
        if (b.getAttribute('aria-label') !== n || b.disabled || b.offsetParent === null) continue;
        const r = b.getBoundingClientRect();
        for (const fy of F)
          for (const fx of F) {
            const x = r.left + r.width * fx;
            const y = r.top + r.height * fy;
            const hit = document.elementFromPoint(x, y);
            if (hit !== null && (hit === b || b.contains(hit))) return { x, y, centre: fx === 0.5 && fy === 0.5 };
          }
      }
      return false;
    },
    name,
    { timeout },
  );
  return handle.jsonValue();
}

// Taps the button named `name` where a player's tap reaches it.
export async function tap(page, name, timeout = 20000) {
  const { x, y } = await tapPoint(page, name, timeout);
  await page.mouse.click(x, y);
}

// The shown, pressable buttons whose centre a tap does not reach because something of their
// own (an icon, a picture) or something on top takes it, each with what took it.
export function blockedCentres(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#stage button')]
      .filter((b) => b.offsetParent !== null && !b.disabled)
      .map((b) => {
        const r = b.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (hit !== null && (hit === b || b.contains(hit))) return null;
        const node = hit?.closest('.n');
        const what = hit?.dataset?.picture ? `picture ${hit.dataset.picture}` : node?.getAttribute('aria-label') ?? node?.textContent ?? '?';
        return `${b.getAttribute('aria-label')} (under ${what})`;
      })
      .filter(Boolean),
  );
}

// Waits until some node of the game shows exactly `text`.
export async function waitForText(page, text, timeout = 20000) {
  await page.waitForFunction(
    (t) => [...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && e.textContent === t),
    text,
    { timeout },
  );
}

// Waits until no node of the game shows exactly `text`.
export async function waitForNoText(page, text, timeout = 20000) {
  await page.waitForFunction(
    (t) => ![...document.querySelectorAll('#stage .t')].some((e) => e.offsetParent !== null && e.textContent === t),
    text,
    { timeout },
  );
}

export function shownTexts(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#stage .t')].filter((e) => e.offsetParent !== null).map((e) => e.textContent),
  );
}

// A browser context whose profile `profile` holds `values` ({ Key: number | string }: numbers
// are stored as integers, strings as strings) before the game's first script runs. Written
// once: a reload finds what the game stored since.
export async function contextWithProfile(browser, profile, values, { viewport = VIEWPORTS.portrait } = {}) {
  const ctx = await browser.newContext({ viewport, hasTouch: viewport.width < 800 });
  const entries = Object.entries(values).map(([k, v]) => [`pilorin:${profile}:${typeof v === 'number' ? 'i' : 's'}:${k}`, String(v)]);
  await ctx.addInitScript(
    ([marker, entries]) => {
      if (localStorage.getItem(marker) !== null) return;
      for (const [k, v] of entries) localStorage.setItem(k, v);
      localStorage.setItem(marker, '1');
    },
    [`pilorin-test-seeded:${profile}`, entries],
  );
  return ctx;
}

// Waits until the profile's stored value for key is `value` (a string, or null for unset).
export async function waitForStored(page, profile, type, key, value, timeout = 20000) {
  await page.waitForFunction(([k, v]) => localStorage.getItem(k) === v, [`pilorin:${profile}:${type}:${key}`, value], {
    timeout,
  });
}

export async function screenshot(page, name) {
  mkdirSync(artifacts, { recursive: true });
  const path = join(artifacts, `${name}.png`);
  await page.screenshot({ path });
  return path;
}

// The profile's stored value for key (the page's localStorage, profile `profile`).
export async function stored(page, profile, type, key) {
  return page.evaluate(([p, t, k]) => localStorage.getItem(`pilorin:${p}:${t}:${k}`), [profile, type, key]);
}

export const END_TITLE = 'MATCH OVER';
export const TIME_OUT_TITLE = "TIME'S UP";

// Presses the put control whenever it shows, until the end panel (or the time-out panel)
// shows; returns how many puts the player made and which panel ended it.
export async function playUntilOver(page, { timeout = 120000 } = {}) {
  const deadline = Date.now() + timeout;
  const put = button(page, 'PUT');
  let puts = 0;
  for (;;) {
    const left = deadline - Date.now();
    if (left <= 0) throw new Error(`the match did not end within ${timeout} ms (${puts} puts)`);
    const state = await page.waitForFunction(
      ([endTitle, timeOutTitle]) => {
        const shown = (e) => e.offsetParent !== null;
        const texts = [...document.querySelectorAll('#stage .t')].filter(shown).map((e) => e.textContent);
        if (texts.includes(endTitle)) return 'over';
        if (texts.includes(timeOutTitle)) return 'timeout';
        const b = [...document.querySelectorAll('#stage button')].find((e) => e.getAttribute('aria-label') === 'PUT');
        return b && shown(b) && !b.disabled ? 'put' : false;
      },
      [END_TITLE, TIME_OUT_TITLE],
      { timeout: left, polling: 'raf' },
    );
    const what = await state.jsonValue();
    if (what !== 'put') return { puts, ended: what };
    try {
      await put.click({ timeout: 2000 });
      puts++;
    } catch {
      // It went away between the look and the press (the countdown put for us); look again.
    }
  }
}

// Opens the table of `seats` seats from the first screen.
export async function openTable(page, seats) {
  await button(page, `${seats} Players`).click();
  await waitForText(page, 'Your\nTurn');
}

// What a player would trip over on the current screen: buttons whose press area is under
// 44 CSS px or that stick out of the window, text drawn smaller than `minFont` px, buttons
// without an accessible name, avatars and cards off the window or under a control.
export function auditLayout(page, { minTarget = 44, minFont = 10 } = {}) {
  return page.evaluate(
    ([minTarget, minFont]) => {
      const shown = (e) => e.offsetParent !== null && getComputedStyle(e).visibility !== 'hidden';
      const W = window.innerWidth;
      const H = window.innerHeight;
      const out = { smallTargets: [], outside: [], smallText: [], unnamed: [] };
      for (const b of document.querySelectorAll('#stage button')) {
        if (!shown(b)) continue;
        const name = b.getAttribute('aria-label') ?? '';
        if (!name.trim()) out.unnamed.push(b.dataset.id);
        const r = b.getBoundingClientRect();
        if (r.right <= 0 || r.bottom <= 0 || r.left >= W || r.top >= H) continue; // slid away
        const m = new DOMMatrixReadOnly(getComputedStyle(b).transform);
        const style = getComputedStyle(b);
        const padX = parseFloat(style.getPropertyValue('--pad-x')) || 0;
        const padY = parseFloat(style.getPropertyValue('--pad-y')) || 0;
        const w = r.width + 2 * padX * Math.hypot(m.a, m.b);
        const h = r.height + 2 * padY * Math.hypot(m.c, m.d);
        if (w < minTarget - 0.5 || h < minTarget - 0.5) out.smallTargets.push(`${name} ${w.toFixed(0)}x${h.toFixed(0)}`);
        if (r.left < -1 || r.top < -1 || r.right > W + 1 || r.bottom > H + 1)
          out.outside.push(`${name} [${r.left.toFixed(0)},${r.top.toFixed(0)},${r.right.toFixed(0)},${r.bottom.toFixed(0)}]`);
      }
      for (const t of document.querySelectorAll('#stage .t')) {
        if (!shown(t) || !t.textContent.trim()) continue;
        const node = t.parentElement;
        const m = new DOMMatrixReadOnly(getComputedStyle(node).transform);
        const px = parseFloat(getComputedStyle(t).fontSize) * Math.hypot(m.c, m.d);
        const r = t.getBoundingClientRect();
        if (r.right <= 0 || r.bottom <= 0 || r.left >= W || r.top >= H) continue;
        if (px < minFont - 0.05) out.smallText.push(`${JSON.stringify(t.textContent)} ${px.toFixed(1)}px`);
      }
      // Avatars and cards: on the window and not under a control.
      const controls = [...document.querySelectorAll('#stage button')]
        .filter((b) => shown(b) && !b.disabled)
        .map((b) => [b.getAttribute('aria-label'), b.getBoundingClientRect()]);
      out.hidden = [];
      for (const img of document.querySelectorAll('#stage .img[data-picture]')) {
        if (!shown(img) || !/^(avatar_\d+|card_)/.test(img.dataset.picture)) continue;
        const r = img.getBoundingClientRect();
        const what = `${img.dataset.picture} [${r.left.toFixed(0)},${r.top.toFixed(0)},${r.right.toFixed(0)},${r.bottom.toFixed(0)}]`;
        if (r.left < -1 || r.top < -1 || r.right > W + 1 || r.bottom > H + 1) out.hidden.push(`${what} off the window`);
        for (const [name, c] of controls) {
          if (r.left < c.right - 1 && c.left < r.right - 1 && r.top < c.bottom - 1 && c.top < r.bottom - 1)
            out.hidden.push(`${what} under ${name}`);
        }
      }
      return out;
    },
    [minTarget, minFont],
  );
}
