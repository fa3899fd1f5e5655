// deploy/caddy/Caddyfile.home in front of the game: Caddy issues the certificate from its own
// CA, and a client that trusts only that CA's root (as a phone that installed it) gets the page
// over HTTPS with its files' encodings and cache headers as the server sent them, and the
// /rooms WebSocket upgrade through it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { connect } from 'node:tls';
import { after, before, test } from 'node:test';
import { shippedName, startGameServer } from './support/harness.mjs';
import { deployConfig, freePort } from './support/tls_proxy.mjs';

let game;
let caddy;
let home;
let port;
let root;

before(async () => {
  game = await startGameServer({ args: ['--threads', '1', '--trust-proxy-header', 'X-Forwarded-For'] });
  port = await freePort();
  home = mkdtempSync(join(tmpdir(), 'pilorin-caddy-'));
  const config = deployConfig('caddy/Caddyfile.home', [
    ['https://192.168.1.20:8443', `https://127.0.0.1:${port}`],
    ['127.0.0.1:8080', `127.0.0.1:${new URL(game.url).port}`],
  ]);
  // Its admin endpoint off, its CA and state in the test's own directory.
  writeFileSync(join(home, 'Caddyfile'), config.replace('skip_install_trust', 'skip_install_trust\n\tadmin off'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') };
  caddy = spawn('caddy', ['run', '--adapter', 'caddyfile', '--config', join(home, 'Caddyfile')], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  caddy.stderr.on('data', (d) => (log += d));
  const rootPath = join(home, 'data', 'caddy', 'pki', 'authorities', 'local', 'root.crt');
  const until = Date.now() + 15000;
  for (;;) {
    if (existsSync(rootPath)) {
      root = readFileSync(rootPath);
      try {
        await get(`https://127.0.0.1:${port}/version.txt`);
        break;
      } catch { /* not serving yet */ }
    }
    if (Date.now() > until || caddy.exitCode !== null) throw new Error(`caddy did not start: ${log}`);
    await new Promise((r) => setTimeout(r, 100));
  }
});
after(async () => {
  if (caddy && caddy.exitCode === null) await new Promise((ok) => { caddy.once('exit', ok); caddy.kill('SIGTERM'); });
  await game?.close();
  if (home) rmSync(home, { recursive: true, force: true });
});

function get(url, headers = {}) {
  return new Promise((ok, fail) => {
    const u = new URL(url);
    const r = (u.protocol === 'https:' ? httpsRequest : httpRequest)(u, { headers, ca: root }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

test('the page through Caddy: the CA root is all a client trusts, the files as the server sent them', async () => {
  const direct = new URL(game.url).port;
  for (const path of ['/', `/${shippedName('pilorin.wasm')}`]) {
    for (const encoding of ['br, gzip', '']) {
      const headers = encoding ? { 'accept-encoding': encoding } : {};
      const a = await get(`http://127.0.0.1:${direct}${path}`, headers);
      const b = await get(`https://127.0.0.1:${port}${path}`, headers);
      assert.equal(b.status, 200);
      for (const h of ['content-encoding', 'cache-control', 'content-type', 'vary']) {
        assert.equal(b.headers[h], a.headers[h], `${h} of ${path} for "${encoding}"`);
      }
      assert.ok(b.body.equals(a.body), `the same bytes of ${path}`);
    }
  }
});

test('the room service\'s WebSocket upgrade through Caddy', async () => {
  const answer = await new Promise((ok, fail) => {
    const s = connect({ host: '127.0.0.1', port, ca: root, servername: undefined, ALPNProtocols: ['http/1.1'] }, () => {
      s.write(`GET /rooms HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n');
    });
    let text = '';
    s.on('data', (d) => {
      text += d;
      if (text.includes('\r\n\r\n')) {
        s.destroy();
        ok(text);
      }
    });
    s.on('error', fail);
  });
  assert.match(answer, /^HTTP\/1\.1 101 /);
  assert.match(answer, /sec-websocket-accept: s3pPLMBiTxaQ9kYGzzhZRbK\+xOo=/i);
});
