#!/usr/bin/env node
// Packs the pictures the service worker precaches into one file, so that its install makes a
// handful of requests instead of one per picture: the art is a hundred small SVGs, which
// compress far better together (about a fifth of their separate Brotli bytes). Runs on a web
// root that tools/web_release.mjs has made ready (hashed names, sw.js written):
//   - writes art.<hash>.json, {"art/<name>.<hash>.svg": "<svg …>", …} for every precached
//     SVG and JSON file under art/;
//   - takes those files out of sw.js's PRECACHE list and names the bundle in its BUNDLES list
//     (the worker unpacks it into its cache under each file's own address).
//
//   node tools/precache_bundle.mjs DIR
//
// The same root always gives the same bundle.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const BUNDLED = /^art\/[A-Za-z0-9_.-]+\.(svg|json)$/;
const PRECACHE = /const PRECACHE = (\[[^\n]*\]);/;
const BUNDLES = /const BUNDLES = \[\];/;

export function bundle(dir) {
  const swPath = path.join(dir, 'sw.js');
  const sw = fs.readFileSync(swPath, 'utf8');
  const listed = PRECACHE.exec(sw);
  if (!listed || !BUNDLES.test(sw)) throw new Error('sw.js has no PRECACHE list or no empty BUNDLES list to rewrite (bundled already?)');
  const precache = JSON.parse(listed[1]);
  if (!Array.isArray(precache) || !precache.every((f) => typeof f === 'string')) throw new Error('sw.js: PRECACHE is not a list of files');
  const packed = precache.filter((f) => BUNDLED.test(f)).sort();
  const rest = precache.filter((f) => !BUNDLED.test(f));
  const files = {};
  for (const f of packed) files[f] = fs.readFileSync(path.join(dir, f), 'utf8');
  const data = Buffer.from(JSON.stringify(files), 'utf8');
  const name = `art.${crypto.createHash('sha256').update(data).digest('hex').slice(0, 10)}.json`;
  fs.writeFileSync(path.join(dir, name), data);
  const out = sw
    .replace(PRECACHE, () => `const PRECACHE = ${JSON.stringify(rest)};`)
    .replace(BUNDLES, () => `const BUNDLES = ${JSON.stringify([name])};`);
  fs.writeFileSync(swPath, out);
  return { name, packed: packed.length, bytes: data.length, requests: rest.length + 1 };
}

function main() {
  const dir = process.argv[2];
  if (!dir || !fs.statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
    process.stderr.write('usage: node tools/precache_bundle.mjs DIR\n');
    process.exit(2);
  }
  const { name, packed, bytes, requests } = bundle(dir);
  process.stdout.write(`precache_bundle: ${packed} files in ${name} (${bytes} B); the worker's install makes ${requests} requests\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) main();
