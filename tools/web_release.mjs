#!/usr/bin/env node
// Makes an assembled web root ready to ship:
//   - every file but the page's fixed addresses (index.html, the manifest, the service worker)
//     gets a name that carries a hash of its content ("main.3f2a9c1b7d.mjs"), so the server can
//     let browsers keep it for a year and a new build is always fetched anew;
//   - the references between files are rewritten to those names, leaves first, and the page
//     carries the whole map (logical path -> shipped path) for names the game makes at run time
//     (a picture's or a clip's);
//   - a service worker (sw.js) is written that precaches the app shell, the art and the
//     compressed sound, so the installed game opens with no network.
//
//   node tools/web_release.mjs DIR
//
// The same root always gives the same names and bytes.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const FIXED = new Set(['index.html', 'manifest.webmanifest', 'sw.js', 'version.txt']);
const TEXT = /\.(html|mjs|js|css|webmanifest|json)$/;
// Kept out of the precache: the WAV clips are only for browsers that cannot decode Opus, and
// are cached when such a browser first fetches them.
const NOT_PRECACHED = /^sound\/.*\.wav$/;

function filesUnder(dir, base = dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(p, base));
    else if (entry.isFile()) out.push(path.relative(base, p).split(path.sep).join('/'));
  }
  return out.sort();
}

function hashOf(data) {
  return crypto.createHash('sha256').update(data).digest('hex').slice(0, 10);
}

function hashedName(file, hash) {
  const dot = file.lastIndexOf('.');
  return `${file.slice(0, dot)}.${hash}${file.slice(dot)}`;
}

function escapeRegExp(s) {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A reference to `file` in a text: its path in quotes or in url(), with or without "./".
function referencePattern(file) {
  return new RegExp(`(["'(])(\\./)?${escapeRegExp(file)}(?=["')?#])`, 'g');
}

export function release(dir) {
  const files = filesUnder(dir).filter((f) => !/\.(br|gz)$/.test(f));
  const names = new Map(); // logical path -> shipped path
  const texts = new Map(); // text files: their content, rewritten as their references get names
  for (const f of files) if (TEXT.test(f)) texts.set(f, fs.readFileSync(path.join(dir, f), 'utf8'));
  const refsOf = (f) => files.filter((g) => g !== f && referencePattern(g).test(texts.get(f)));

  // Leaves first: a file is named once every file it refers to has its name.
  const pending = new Set(files);
  while (pending.size > 0) {
    let progressed = false;
    for (const f of [...pending]) {
      const refs = texts.has(f) ? refsOf(f) : [];
      if (refs.some((r) => pending.has(r) && !FIXED.has(r))) continue;
      if (texts.has(f)) {
        let text = texts.get(f);
        for (const r of refs) if (names.has(r)) text = text.replace(referencePattern(r), (_, q, dot) => `${q}${dot ?? ''}${names.get(r)}`);
        texts.set(f, text);
      }
      if (!FIXED.has(f)) {
        const data = texts.has(f) ? Buffer.from(texts.get(f), 'utf8') : fs.readFileSync(path.join(dir, f));
        const shipped = hashedName(f, hashOf(data));
        fs.writeFileSync(path.join(dir, shipped), data);
        fs.rmSync(path.join(dir, f));
        names.set(f, shipped);
      } else if (texts.has(f)) {
        fs.writeFileSync(path.join(dir, f), texts.get(f));
      }
      pending.delete(f);
      progressed = true;
    }
    if (!progressed) throw new Error(`files that refer to each other: ${[...pending].join(', ')}`);
  }

  // The page carries the map, for the names the game makes as it runs.
  const indexPath = path.join(dir, 'index.html');
  const map = Object.fromEntries([...names].sort(([a], [b]) => (a < b ? -1 : 1)));
  const index = fs.readFileSync(indexPath, 'utf8');
  const tag = `<script type="application/json" id="asset-map">${JSON.stringify(map)}</script>`;
  if (!index.includes('</head>')) throw new Error('index.html has no </head>');
  fs.writeFileSync(indexPath, index.replace('</head>', `  ${tag}\n  </head>`));

  // The service worker: its cache is named after everything it holds.
  const shell = ['./', 'index.html', 'manifest.webmanifest'];
  const precache = [...names.entries()].filter(([logical]) => !NOT_PRECACHED.test(logical)).map(([, shipped]) => shipped);
  const version = hashOf(
    Buffer.from(JSON.stringify([...precache, fs.readFileSync(indexPath, 'utf8'), fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8')])),
  );
  const template = fs.readFileSync(new URL('../web/sw.js', import.meta.url), 'utf8');
  fs.writeFileSync(
    path.join(dir, 'sw.js'),
    template.replace("'__CACHE__'", JSON.stringify(`pilorin-${version}`)).replace('[/* __PRECACHE__ */]', JSON.stringify([...shell, ...precache])),
  );
  return { names, precache: [...shell, ...precache], version };
}

function main() {
  const dir = process.argv[2];
  if (!dir || !fs.statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
    process.stderr.write('usage: node tools/web_release.mjs DIR\n');
    process.exit(2);
  }
  const { names, precache, version } = release(dir);
  process.stdout.write(`web_release: ${names.size} files named by content, ${precache.length} precached (pilorin-${version})\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) main();
