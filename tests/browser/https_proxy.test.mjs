// The game behind nginx with deploy/nginx/pilorin.conf, over HTTPS and WSS with a certificate
// from a throwaway CA made here (Chromium accepts that one key, for this browser only):
// the page is a secure context (its service worker, Web Share and the screen Wake Lock), the
// files keep their precompressed encodings and cache headers through the proxy, two phones, one
// on 127.0.0.1 and one on ::1, play a friends room through wss to the end, and the room
// service's per-address budgets see those two addresses, not the proxy's own (127.0.0.3).
import assert from 'node:assert/strict';
import { request as httpsRequest } from 'node:https';
import { request as httpRequest } from 'node:http';
import { after, before, test } from 'node:test';
import { launchBrowser, shippedName, startGameServer, tap, waitForText } from './support/harness.mjs';
import { playToTheEnd, pressStart, texts } from './support/room.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';
import { joinByNumber, openFriends, roomNumber } from './support/friends.mjs';
import { deployConfig, freePort, makeCertificates, startNginx } from './support/tls_proxy.mjs';

let tls;
let game;
let nginx;
let browser;
let httpsPort;
let metricsPort;

before(async () => {
  tls = makeCertificates();
  metricsPort = await freePort();
  game = await startGameServer({ args: ['--threads', '2', '--trust-proxy-header', 'X-Forwarded-For',
    '--metrics-address', `127.0.0.1:${metricsPort}`] });
  const upstream = new URL(game.url).port;
  httpsPort = await freePort();
  const plainPort = await freePort();
  const site = deployConfig('nginx/pilorin.conf', [
    ['listen 443 ssl http2;', `listen 127.0.0.1:${httpsPort} ssl http2;`],
    ['listen [::]:443 ssl http2;', `listen [::1]:${httpsPort} ssl http2;`],
    ['listen 80;', `listen 127.0.0.1:${plainPort};`],
    ['listen [::]:80;', ''],
    ['/etc/ssl/pilorin/fullchain.pem', tls.cert],
    ['/etc/ssl/pilorin/privkey.pem', tls.key],
    ['server 127.0.0.1:8080;', `server 127.0.0.1:${upstream};`],
  ]);
  // The proxy speaks to the server from an address of its own, so the test can tell it apart.
  nginx = await startNginx({ site, httpExtra: 'proxy_bind 127.0.0.3;', port: httpsPort });
  // pilorin.home: the server by a name that is not loopback, as a phone on a home network sees it.
  browser = await launchBrowser({ args: [...tls.chromiumArgs, '--host-resolver-rules=MAP pilorin.home 127.0.0.1'] });
});
after(async () => {
  await browser?.close();
  await nginx?.stop();
  await game?.close();
  tls?.remove();
});

function get(url, { headers = {}, ca } = {}) {
  return new Promise((ok, fail) => {
    const u = new URL(url);
    const request = u.protocol === 'https:' ? httpsRequest : httpRequest;
    const r = request(u, { headers, ca }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

async function metric(name) {
  const { body } = await get(`http://127.0.0.1:${metricsPort}/metrics`);
  const line = body.toString().split('\n').find((l) => l.startsWith(`${name} `));
  return line === undefined ? undefined : Number(line.slice(name.length + 1));
}

// What a page has of the features that need a secure context: its service worker's state, Web
// Share, the clipboard, and whether the screen Wake Lock is granted.
function secureFeatures(page) {
  return page.evaluate(async () => {
    let worker = 'none';
    if (navigator.serviceWorker) {
      const registration = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 10000))]);
      const active = registration?.active;
      if (active && active.state !== 'activated') {
        await new Promise((r) => { active.addEventListener('statechange', r); setTimeout(r, 10000); });
      }
      worker = active?.state ?? 'none';
    }
    let wakeLock = 'none';
    if (navigator.wakeLock) {
      try {
        const lock = await navigator.wakeLock.request('screen');
        wakeLock = lock.released ? 'released' : 'held';
        await lock.release();
      } catch (e) {
        wakeLock = `refused: ${e.name}`;
      }
    }
    return { isSecureContext, worker, share: typeof navigator.share, clipboard: typeof navigator.clipboard?.writeText, wakeLock };
  });
}

test('the files keep their encodings and cache headers through the proxy', async () => {
  const direct = new URL(game.url);
  for (const path of ['/', `/${shippedName('pilorin.wasm')}`, '/sw.js']) {
    for (const encoding of ['br, gzip', 'gzip', '']) {
      const headers = encoding ? { 'accept-encoding': encoding } : {};
      const a = await get(`http://127.0.0.1:${direct.port}${path}`, { headers });
      const b = await get(`https://127.0.0.1:${httpsPort}${path}`, { headers, ca: tls.ca });
      assert.equal(b.status, 200, `${path} ${encoding}`);
      for (const h of ['content-encoding', 'cache-control', 'content-type', 'vary']) {
        assert.equal(b.headers[h], a.headers[h], `${h} of ${path} for "${encoding}"`);
      }
      assert.ok(b.body.equals(a.body), `the same bytes of ${path} for "${encoding}"`);
    }
  }
  const plain = await get(`http://127.0.0.1:${new URL(game.url).port}/`);
  assert.equal(plain.status, 200);
});

test('over plain http from a name that is not loopback, the browser turns those features off', async () => {
  const page = await browser.newPage();
  await page.goto(`http://pilorin.home:${new URL(game.url).port}/`);
  assert.deepEqual(await secureFeatures(page),
    { isSecureContext: false, worker: 'none', share: 'undefined', clipboard: 'undefined', wakeLock: 'none' });
  await page.close();
});

test('over https: a secure context, and two phones play a room through wss to the end', async () => {
  const origins = [`https://127.0.0.1:${httpsPort}/`, `https://[::1]:${httpsPort}/`];
  const phones = [];
  for (const [i, name] of ['Ann', 'Bob'].entries()) {
    const phone = await openFrontEnd(browser, { url: origins[i] }, `tls-${name.toLowerCase()}`, {
      values: returningPlayer(name), query: `&speed=4&seed=${700 + i}`,
    });
    const sockets = [];
    phone.page.on('websocket', (ws) => sockets.push(ws.url()));
    phones.push({ ...phone, name, sockets });
  }
  const [ann, bob] = phones;

  // Web Share is in Chromium on Android, Windows and ChromeOS, not on desktop Linux, where the
  // game copies the invitation to the clipboard instead: both need a secure context.
  const secure = await secureFeatures(ann.page);
  assert.deepEqual(secure, { isSecureContext: true, worker: 'activated', share: process.platform === 'linux' ? 'undefined' : 'function',
    clipboard: 'function', wakeLock: 'held' });

  await openFriends(ann.page);
  await tap(ann.page, 'Create a room');
  await waitForText(ann.page, 'Your room');
  const number = await roomNumber(ann.page);
  await joinByNumber(bob.page, number);
  await waitForText(ann.page, '2.  Bob');
  assert.deepEqual(ann.sockets, [`wss://127.0.0.1:${httpsPort}/rooms`]);
  assert.deepEqual(bob.sockets, [`wss://[::1]:${httpsPort}/rooms`]);
  // The budgets are kept under the phones' own addresses (127.0.0.1 and ::/64): under the
  // proxy's they would be one.
  const until = Date.now() + 2000;
  while ((await metric('pilorin_players_seated')) !== 2 && Date.now() < until) await ann.page.waitForTimeout(20);
  assert.equal(await metric('pilorin_client_addresses'), 2);

  await pressStart(ann);
  for (const p of phones) await waitForText(p.page, 'Get\nReady', 30000);
  await waitForText(ann.page, "Ann's\nTurn", 30000);
  assert.equal(await ann.page.evaluate(() => window.pilorin.keepAwake.held), true, 'the game holds its Wake Lock at the table');
  await playToTheEnd(phones);
  const heads = [];
  for (const p of phones) heads.push((await texts(p.page)).find((t) => t.endsWith(' the game')));
  assert.ok(heads.includes('You won the game'), JSON.stringify(heads));
  assert.equal(await metric('pilorin_rooms_created_total'), 1);
  for (const p of phones) {
    assert.deepEqual(unexpectedProblems(p), []);
    await p.ctx.close();
  }
  assert.doesNotMatch(nginx.errorLog(), /\[(error|crit|alert|emerg)\]/);
});
