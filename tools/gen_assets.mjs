#!/usr/bin/env node
// Writes all of the game's art and sound, made from code: card faces, avatars, frames,
// table cloths, interface pieces (SVG), app icons (PNG) and sound clips (WAV), plus
// manifest-assets.json listing every file with its size.
//
//   node tools/gen_assets.mjs --out DIR
//
// The same run always writes the same bytes: all randomness comes from fixed seeds.
import fs from 'node:fs';
import path from 'node:path';
import { cardArt } from './assets/cards.mjs';
import { avatarArt } from './assets/avatars.mjs';
import { tableArt } from './assets/table_art.mjs';
import { uiArt } from './assets/ui_art.mjs';
import { iconFiles } from './assets/icons.mjs';
import { effectClips, FX_RATE } from './assets/sounds.mjs';
import { musicLoop, MUSIC_RATE } from './assets/music.mjs';
import { encodeWav } from './assets/wav.mjs';

// Every generated file as { relative path: Buffer }, in a fixed order.
export function generateAssets() {
  const files = new Map();
  for (const group of [cardArt(), avatarArt(), tableArt(), uiArt()]) {
    for (const [name, text] of Object.entries(group)) files.set(`art/${name}`, Buffer.from(text, 'utf8'));
  }
  for (const [name, png] of Object.entries(iconFiles())) files.set(`icons/${name}`, png);
  for (const [name, samples] of Object.entries(effectClips())) files.set(`sound/${name}.wav`, encodeWav(samples, FX_RATE));
  files.set('sound/music.wav', encodeWav(musicLoop(), MUSIC_RATE));
  return files;
}

export function manifestOf(files) {
  const list = [...files.entries()].map(([p, data]) => ({ path: p, size: data.length }))
    .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  return JSON.stringify({ files: list, totalBytes: list.reduce((s, f) => s + f.size, 0) }, null, 1) + '\n';
}

function parseArgs(argv) {
  let out = null;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--out' && i + 1 < argv.length && argv[i + 1] !== '') out = argv[++i];
    else throw new Error(`unexpected argument "${argv[i]}"`);
  }
  if (out === null) throw new Error('missing --out DIR');
  return { out };
}

function main() {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`gen_assets: ${e.message}\nusage: node tools/gen_assets.mjs --out DIR\n`);
    process.exit(2);
  }
  const files = generateAssets();
  for (const [rel, data] of files) {
    const target = path.join(args.out, rel);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, data);
  }
  fs.writeFileSync(path.join(args.out, 'manifest-assets.json'), manifestOf(files));
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) main();
