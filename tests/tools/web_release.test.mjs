// The web root's release step on a small root of its own: content-hashed names, references
// rewritten leaves first, the map in the page, the service worker's list; and the compressed
// variants beside the files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import zlib from 'node:zlib';
import { release } from '../../tools/web_release.mjs';
import { variantsOf } from '../../tools/precompress.mjs';

const made = [];
after(() => {
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});

function makeRoot(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pilorin-release-'));
  made.push(dir);
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

const ROOT = {
  'index.html': '<html><head><link rel="manifest" href="manifest.webmanifest" /><script type="module" src="main.mjs"></script></head><body><img src="art/logo.svg"></body></html>',
  'manifest.webmanifest': '{"icons":[{"src":"icons/icon.png"}]}',
  'main.mjs': "import { w } from './wire.mjs';\nfetch('art/fit.json');\n",
  'wire.mjs': 'export const w = 1;\n',
  'style.css': ".a { background: url('art/logo.svg'); }\n",
  'art/logo.svg': '<svg/>',
  'art/fit.json': '{"ownAspect":[]}',
  'icons/icon.png': 'png',
  'sound/tap.opus': 'OggS',
  'sound/tap.wav': 'RIFF',
};

test('every file but the fixed addresses is named by its content and referred to by that name', () => {
  const dir = makeRoot(ROOT);
  const { names, precache } = release(dir);
  for (const logical of ['main.mjs', 'wire.mjs', 'style.css', 'art/logo.svg', 'art/fit.json', 'icons/icon.png']) {
    assert.match(names.get(logical), /\.[0-9a-f]{10}\.[a-z]+$/, logical);
    assert.ok(fs.existsSync(path.join(dir, names.get(logical))), `${logical} is there under its new name`);
    assert.ok(!fs.existsSync(path.join(dir, logical)), `${logical} is gone under its old name`);
  }
  for (const fixed of ['index.html', 'manifest.webmanifest', 'sw.js']) assert.ok(fs.existsSync(path.join(dir, fixed)), fixed);
  const main = fs.readFileSync(path.join(dir, names.get('main.mjs')), 'utf8');
  assert.ok(main.includes(`'./${names.get('wire.mjs')}'`), main);
  assert.ok(main.includes(`'${names.get('art/fit.json')}'`), main);
  assert.ok(fs.readFileSync(path.join(dir, names.get('style.css')), 'utf8').includes(`url('${names.get('art/logo.svg')}')`));
  assert.ok(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8').includes(names.get('icons/icon.png')));
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  assert.ok(page.includes(`src="${names.get('main.mjs')}"`));
  assert.ok(page.includes('href="manifest.webmanifest"'), 'the manifest keeps its address');
  const map = JSON.parse(/id="asset-map">([^<]*)</.exec(page)[1]);
  assert.equal(map['art/logo.svg'], names.get('art/logo.svg'), 'the page carries the map');

  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  assert.ok(!sw.includes('__PRECACHE__') && !sw.includes("'__CACHE__'"), 'the template is filled in');
  assert.ok(precache.includes('./') && precache.includes('index.html'));
  assert.ok(precache.includes(names.get('sound/tap.opus')));
  assert.ok(!precache.includes(names.get('sound/tap.wav')), 'the WAV fallback is not precached');
  for (const f of precache) assert.ok(sw.includes(JSON.stringify(f)), f);
});

test('a changed file changes its name, its referrers and the worker; the same root gives the same names', () => {
  const a = release(makeRoot(ROOT));
  const b = release(makeRoot(ROOT));
  assert.deepEqual([...a.names], [...b.names]);
  assert.equal(a.version, b.version);
  const c = release(makeRoot({ ...ROOT, 'wire.mjs': 'export const w = 2;\n' }));
  assert.notEqual(c.names.get('wire.mjs'), a.names.get('wire.mjs'));
  assert.notEqual(c.names.get('main.mjs'), a.names.get('main.mjs'), 'the importer is renamed with what it imports');
  assert.equal(c.names.get('style.css'), a.names.get('style.css'), 'an unrelated file keeps its name');
  assert.notEqual(c.version, a.version, 'a new build is a new worker');
});

test('files that refer to each other are refused', () => {
  const dir = makeRoot({ ...ROOT, 'a.mjs': "import './b.mjs';", 'b.mjs': "import './a.mjs';" });
  assert.throws(() => release(dir), /refer to each other/);
});

test('the compressed variants decode to the file', () => {
  const data = Buffer.from('pilorin '.repeat(500));
  const { br, gz } = variantsOf(data);
  assert.ok(zlib.brotliDecompressSync(br).equals(data));
  assert.ok(zlib.gunzipSync(gz).equals(data));
  assert.ok(br.length < data.length / 10 && gz.length < data.length / 10);
});
