// How the game's server delivers the page: precompressed Brotli and gzip variants by content
// negotiation (with Vary), the same bytes as the plain files once decoded, and cache headers
// that keep the page and the version file fresh.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { join } from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { openGame, shippedName, useGameServer, webRoot } from './support/harness.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

function get(path, acceptEncoding) {
  return new Promise((ok, fail) => {
    const headers = acceptEncoding === undefined ? {} : { 'accept-encoding': acceptEncoding };
    const req = request(new URL(path, server.url), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (b) => b };

test('text and WebAssembly go compressed to clients that take it, Brotli first', async () => {
  const cases = [
    { accept: 'gzip, deflate, br', coding: 'br' },
    { accept: 'gzip', coding: 'gzip' },
    { accept: 'br;q=0, gzip', coding: 'gzip' },
    { accept: undefined, coding: undefined },
  ];
  for (const logical of ['pilorin.wasm', 'pilorin.js', 'main.mjs', 'pilorin.css', 'manifest.webmanifest', 'art/card_back.svg']) {
    const file = shippedName(logical);
    const plain = readFileSync(join(webRoot, file));
    for (const c of cases) {
      const where = `${file} with ${c.accept ?? 'no Accept-Encoding'}`;
      const r = await get(`/${file}`, c.accept);
      assert.equal(r.status, 200, where);
      assert.equal(r.headers['content-encoding'], c.coding, where);
      assert.equal(r.headers.vary, 'Accept-Encoding', `${where}: caches keep the variants apart`);
      assert.ok(decode[c.coding](r.body).equals(plain), `${where}: the same bytes once decoded`);
      if (c.coding) assert.ok(r.body.length < plain.length, `${where}: smaller`);
    }
  }
});

test('the page, the version file and the service worker are checked on every load; the rest is kept a year', async () => {
  for (const path of ['/', '/index.html', '/version.txt', '/sw.js', '/manifest.webmanifest']) {
    const r = await get(path, 'gzip, br');
    assert.equal(r.status, 200, path);
    assert.equal(r.headers['cache-control'], 'no-cache', path);
  }
  for (const logical of ['pilorin.wasm', 'main.mjs', 'art/logo.svg', 'sound/music.opus', 'icons/icon-192.png']) {
    const file = shippedName(logical);
    assert.notEqual(file, logical, `${logical} carries a hash of its content`);
    const r = await get(`/${file}`, 'gzip, br');
    assert.equal(r.status, 200, file);
    assert.equal(r.headers['cache-control'], 'public, max-age=31536000, immutable', file);
  }
  const opus = await get(`/${shippedName('sound/music.opus')}`, 'gzip, br');
  assert.equal(opus.headers['content-type'], 'audio/ogg');
  assert.equal(opus.headers['content-encoding'], undefined, 'sound is compressed already');
  assert.equal(opus.body.subarray(0, 4).toString('latin1'), 'OggS');
});

test('Chromium receives the WebAssembly compressed', async () => {
  const context = await browser.newContext();
  const codings = new Map();
  context.on('response', (r) => codings.set(new URL(r.url()).pathname, r.headers()['content-encoding']));
  const { page, ctx, problems } = await openGame(browser, server, { query: '?profile=delivery', context });
  await page.getByRole('button', { name: '2 Players', exact: true }).waitFor();
  for (const path of ['pilorin.wasm', 'pilorin.js', 'main.mjs'].map((f) => `/${shippedName(f)}`)) {
    assert.ok(['br', 'gzip'].includes(codings.get(path)), `${path}: content-encoding ${codings.get(path)}`);
  }
  assert.deepEqual(problems, []);
  await ctx.close();
});
