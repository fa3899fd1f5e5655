// Two nodes on one Redis behind one nginx with deploy/nginx/pilorin-nodes.conf, over HTTPS and
// WSS: each node at a public port of its own, which it names in --node-url. A phone on node A's
// port creates a room, a phone on node B's port joins it by the number and is sent on to node A
// through the proxy; node B, holding no room, is drained with SIGTERM and stops while the match
// runs on node A, and the match goes on to its end. The front door serves the page from either.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, test } from 'node:test';
import { launchBrowser, startGameServer, waitForText } from './support/harness.mjs';
import { playToTheEnd, pressStart } from './support/room.mjs';
import { openFrontEnd, returningPlayer, unexpectedProblems } from './support/front_end.mjs';
import { createRoomWhenAvailable, joinByNumber, openFriends, roomNumber } from './support/friends.mjs';
import { deployConfig, freePort, makeCertificates, startNginx } from './support/tls_proxy.mjs';
import { request } from 'node:https';

let tls;
let redis;
let nodes = {};
let nginx;
let browser;
const ports = {};

async function startRedis() {
  const port = await freePort();
  const child = spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no',
    '--dir', '/tmp', '--loglevel', 'warning'], { stdio: 'ignore' });
  return { port, stop: () => new Promise((ok) => { child.once('exit', ok); child.kill('SIGKILL'); }) };
}

before(async () => {
  tls = makeCertificates();
  redis = await startRedis();
  ports.front = await freePort();
  ports.a = await freePort();
  ports.b = await freePort();
  for (const id of ['a', 'b']) {
    nodes[id] = await startGameServer({ args: ['--threads', '2', '--trust-proxy-header', 'X-Forwarded-For',
      '--redis', `127.0.0.1:${redis.port}`, '--node-url', `wss://127.0.0.1:${ports[id]}/rooms`, '--node-id', id,
      '--lease-ms', '300', '--drain-seconds', '60'] });
  }
  const upstream = (id) => new URL(nodes[id].url).port;
  const locations = deployConfig('nginx/pilorin-locations.conf', []);
  const site = deployConfig('nginx/pilorin-nodes.conf', [
    ['listen 443 ssl http2;', `listen 127.0.0.1:${ports.front} ssl http2;`],
    ['listen 8441 ssl http2;', `listen 127.0.0.1:${ports.a} ssl http2;`],
    ['listen 8442 ssl http2;', `listen 127.0.0.1:${ports.b} ssl http2;`],
    ['listen [::]:443 ssl http2;', ''],
    ['listen [::]:8441 ssl http2;', ''],
    ['listen [::]:8442 ssl http2;', ''],
    ['/etc/ssl/pilorin/fullchain.pem', tls.cert],
    ['/etc/ssl/pilorin/privkey.pem', tls.key],
    ['server 127.0.0.1:8081;', `server 127.0.0.1:${upstream('a')};`],
    ['server 127.0.0.1:8082;', `server 127.0.0.1:${upstream('b')};`],
    ['/etc/nginx/snippets/pilorin-locations.conf', 'LOCATIONS'],
  ]);
  nginx = await startNginx({ site: site.split('LOCATIONS').join('locations.conf'), files: { 'locations.conf': locations },
    port: ports.front });
  browser = await launchBrowser({ args: tls.chromiumArgs });
});
after(async () => {
  await browser?.close();
  await nginx?.stop();
  // A node still holding a room drains on its first SIGTERM; the second stops it at once.
  for (const n of Object.values(nodes)) {
    if (!n) continue;
    const closed = n.close();
    await new Promise((r) => setTimeout(r, 200));
    n.close();
    await closed;
  }
  await redis?.stop();
  tls?.remove();
});

function status(url) {
  return new Promise((ok, fail) => {
    const r = request(url, { ca: tls.ca }, (res) => {
      res.resume();
      res.on('end', () => ok(res.statusCode));
    });
    r.on('error', fail);
    r.end();
  });
}

test('created through node A, joined through node B, node B drained while the match runs on A', async () => {
  for (const port of [ports.front, ports.a, ports.b]) assert.equal(await status(`https://127.0.0.1:${port}/`), 200);
  const ann = await openFrontEnd(browser, { url: `https://127.0.0.1:${ports.a}/` }, 'nodes-tls-ann',
    { values: returningPlayer('Ann'), query: '&speed=4&seed=801' });
  const bob = await openFrontEnd(browser, { url: `https://127.0.0.1:${ports.b}/` }, 'nodes-tls-bob',
    { values: returningPlayer('Bob'), query: '&speed=4&seed=802' });
  const bobSockets = [];
  bob.page.on('websocket', (ws) => bobSockets.push(ws.url()));

  await openFriends(ann.page);
  await createRoomWhenAvailable(ann.page);
  const number = await roomNumber(ann.page);
  await joinByNumber(bob.page, number);
  await waitForText(ann.page, '2.  Bob');
  assert.deepEqual(bobSockets, [`wss://127.0.0.1:${ports.b}/rooms`, `wss://127.0.0.1:${ports.a}/rooms`],
    'through node B, then on to the room\'s node A');

  await pressStart(ann);
  for (const p of [ann, bob]) await waitForText(p.page, 'Get\nReady', 30000);
  // Node B holds no room: a SIGTERM drains it and it stops at once; the match on A goes on.
  await nodes.b.close();
  nodes.b = undefined;
  await playToTheEnd([ann, bob]);
  assert.equal(await status(`https://127.0.0.1:${ports.b}/`), 502, 'node B is gone');
  // Bob's page came from node B's own port, so the pictures it asks for later (the page loads
  // each screen's art as it first shows) answer 502 once B is gone; a family's pages come from
  // the front door. Nothing else may go wrong.
  const gone = (m) => /^request: 502 \/art\//.test(m) || m === 'console: Failed to load resource: the server responded with a status of 502 ()';
  assert.deepEqual(unexpectedProblems(ann), []);
  assert.deepEqual(unexpectedProblems(bob).filter((m) => !gone(m)), []);
  for (const p of [ann, bob]) await p.ctx.close();
});
