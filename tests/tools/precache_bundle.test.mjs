// The service worker's pictures in one bundle, on a small released root of its own: what goes
// in, what the worker's list keeps, and that the worker unpacks each file under its own address.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { after, test } from 'node:test';
import { release } from '../../tools/web_release.mjs';
import { bundle } from '../../tools/precache_bundle.mjs';

const made = [];
after(() => {
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});

function releasedRoot() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pilorin-bundle-'));
  made.push(dir);
  const files = {
    'index.html': '<html><head><script type="module" src="main.mjs"></script></head><body></body></html>',
    'manifest.webmanifest': '{}',
    'main.mjs': "fetch('art/fit.json');\n",
    'art/logo.svg': '<svg id="logo"/>',
    'art/card_KS.svg': '<svg id="ks"/>',
    'art/fit.json': '{"ownAspect":["logo"]}',
    'sound/tap.opus': 'OggS',
  };
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  const { names } = release(dir);
  return { dir, names };
}

// The worker's PRECACHE and BUNDLES lists as written.
function lists(dir) {
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return { precache: JSON.parse(/const PRECACHE = (\[.*\]);/.exec(sw)[1]), bundles: JSON.parse(/const BUNDLES = (\[.*\]);/.exec(sw)[1]) };
}

test('the art goes into one bundle and out of the worker\'s own list; the rest stays', () => {
  const { dir, names } = releasedRoot();
  const first = bundle(dir);
  const { precache, bundles } = lists(dir);
  assert.deepEqual(bundles, [first.name]);
  assert.match(first.name, /^art\.[0-9a-f]{10}\.json$/);
  const packed = JSON.parse(fs.readFileSync(path.join(dir, first.name), 'utf8'));
  assert.deepEqual(Object.keys(packed).sort(), [names.get('art/card_KS.svg'), names.get('art/fit.json'), names.get('art/logo.svg')].sort());
  assert.equal(packed[names.get('art/card_KS.svg')], '<svg id="ks"/>');
  for (const f of Object.keys(packed)) assert.ok(!precache.includes(f), `${f} only in the bundle`);
  for (const f of ['./', 'index.html', names.get('main.mjs'), names.get('sound/tap.opus')]) assert.ok(precache.includes(f), f);
  assert.equal(first.requests, precache.length + 1);
  assert.throws(() => bundle(dir), /PRECACHE|BUNDLES|unpack/i, 'a root already bundled is refused, not bundled twice');
});

test('the same root gives the same bundle', () => {
  const a = releasedRoot();
  const b = releasedRoot();
  assert.equal(bundle(a.dir).name, bundle(b.dir).name);
});

test('the worker unpacks the bundle into its cache under each file\'s address and precaches the rest', async () => {
  const { dir, names } = releasedRoot();
  const { name } = bundle(dir);
  const put = new Map();
  const added = [];
  let installing = null;
  const cache = {
    addAll: async (list) => added.push(...list),
    put: async (request, response) => put.set(request.url, { type: response.headers.get('Content-Type'), text: await response.text() }),
  };
  const context = {
    self: { location: new URL('https://game.example/sw.js'), addEventListener: (type, f) => type === 'install' && (installing = f) },
    caches: { open: async () => cache },
    fetch: async (url) => new Response(fs.readFileSync(path.join(dir, url)), { status: 200 }),
    Request, Response, URL, Promise, Object, JSON, Error,
  };
  vm.runInNewContext(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'), context);
  let done;
  installing({ waitUntil: (p) => (done = p) });
  await done;
  assert.equal(put.get(`https://game.example/${names.get('art/logo.svg')}`)?.text, '<svg id="logo"/>');
  assert.equal(put.get(`https://game.example/${names.get('art/logo.svg')}`)?.type, 'image/svg+xml');
  assert.equal(put.get(`https://game.example/${names.get('art/fit.json')}`)?.type, 'application/json');
  assert.ok(added.includes(names.get('main.mjs')));
  assert.ok(!added.includes(name), 'the bundle itself is not kept');
});
