// Runs the asset generator into temporary folders and checks what it wrote.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseSvg, walk, danglingReferences, viewBox, inheritedAttr } from './svg_check.mjs';
import { readPng, readWav, peakDb } from './media_check.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const GEN = path.join(ROOT, 'tools/gen_assets.mjs');

const RANKS = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'];
const SUITS = ['S', 'H', 'D', 'C'];
const CARDS = SUITS.flatMap((s) => RANKS.map((r) => ({ rank: r, suit: s, file: `art/card_${r}${s}.svg` })));
const UI = ['button', 'button_round', 'panel', 'banner', 'coin', 'trophy', 'pot', 'cash', 'dealer', 'timer_ring',
  'icon_pause', 'icon_sound_on', 'icon_sound_off', 'icon_menu', 'icon_restart', 'icon_close', 'icon_play', 'logo', 'menu_bg',
  'icon_check', 'icon_lock', ...Array.from({ length: 6 }, (_, i) => `icon_volume_${i}`)];
const FRAMES = ['Wodden', 'Rocky', 'Golden', 'default'].map((f) => `art/frame_${f}.svg`);
const CLOTHS = ['blue', 'yellow', 'violet', 'green'].map((c) => `art/cloth_${c}.svg`);
const AVATARS = Array.from({ length: 12 }, (_, i) => `art/avatar_${i}.svg`);
const ICONS = [['icons/icon-32.png', 32, false], ['icons/icon-192.png', 192, false], ['icons/icon-512.png', 512, false], ['icons/icon-maskable-512.png', 512, true]];
// name, longest allowed duration in seconds
const EFFECTS = [['tap', 1.5], ['exit', 1.5], ['put', 1.5], ['turn', 1.5], ['timesup', 1.5],
  ['cheer', 3], ['gameover', 3], ['shuffle', 3]];

const EXPECTED = [
  ...CARDS.map((c) => c.file), 'art/card_back.svg', ...AVATARS, ...FRAMES, ...CLOTHS,
  ...UI.map((u) => `art/${u}.svg`), ...ICONS.map(([f]) => f),
  ...EFFECTS.map(([n]) => `sound/${n}.wav`), 'sound/music.wav', 'manifest-assets.json',
].sort();

function runGenerator(args) {
  return spawnSync(process.execPath, [GEN, ...args], { encoding: 'utf8' });
}

function listFiles(dir, base = dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? listFiles(p, base) : [path.relative(base, p).split(path.sep).join('/')];
  }).sort();
}

let outA, outB;
const read = (rel) => fs.readFileSync(path.join(outA, rel));
const svgOf = (rel) => parseSvg(read(rel).toString('utf8'));

before(() => {
  outA = fs.mkdtempSync(path.join(os.tmpdir(), 'pilorin-assets-a-'));
  outB = fs.mkdtempSync(path.join(os.tmpdir(), 'pilorin-assets-b-'));
  for (const dir of [outA, outB]) {
    const r = runGenerator(['--out', dir]);
    assert.equal(r.status, 0, `generator failed: ${r.stderr}`);
  }
});

after(() => {
  for (const dir of [outA, outB]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

describe('output set', () => {
  test('writes exactly the expected files', () => {
    assert.deepEqual(listFiles(outA), EXPECTED);
  });

  test('manifest lists every other file with its size', () => {
    const manifest = JSON.parse(read('manifest-assets.json'));
    const listed = manifest.files.map((f) => f.path);
    assert.deepEqual(listed, EXPECTED.filter((f) => f !== 'manifest-assets.json'));
    for (const f of manifest.files) assert.equal(f.size, fs.statSync(path.join(outA, f.path)).size, f.path);
    assert.equal(manifest.totalBytes, manifest.files.reduce((s, f) => s + f.size, 0));
  });

  test('two runs write byte-identical files', () => {
    assert.deepEqual(listFiles(outB), listFiles(outA));
    for (const f of listFiles(outA)) assert.ok(read(f).equals(fs.readFileSync(path.join(outB, f))), `${f} differs between runs`);
  });

  test('refuses a bad command line without writing anything', () => {
    const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'pilorin-assets-bad-'));
    try {
      for (const args of [[], ['--out'], ['--out', empty, '--extra'], ['--frobnicate', empty]]) {
        const r = runGenerator(args);
        assert.equal(r.status, 2, `args ${JSON.stringify(args)}`);
        assert.match(r.stderr, /usage:/);
      }
      assert.deepEqual(fs.readdirSync(empty), []);
    } finally {
      fs.rmSync(empty, { recursive: true, force: true });
    }
  });
});

describe('SVG checker', () => {
  // The checker must reject these, or the well-formedness test below proves nothing.
  const BAD = [
    ['unclosed element', '<svg viewBox="0 0 1 1"><g></svg>'],
    ['crossed tags', '<svg viewBox="0 0 1 1"><g><text></g></text></svg>'],
    ['unquoted attribute', '<svg viewBox="0 0 1 1"><rect width=3/></svg>'],
    ['duplicate attribute', '<svg viewBox="0 0 1 1"><rect x="1" x="2"/></svg>'],
    ['bare ampersand', '<svg viewBox="0 0 1 1"><text>A & B</text></svg>'],
    ['two roots', '<svg viewBox="0 0 1 1"/><svg viewBox="0 0 1 1"/>'],
    ['stray closing tag', '<svg viewBox="0 0 1 1"></g></svg>'],
  ];
  for (const [what, text] of BAD) test(`rejects ${what}`, () => assert.throws(() => parseSvg(text)));

  test('accepts a good document and finds dangling references', () => {
    const svg = parseSvg('<svg viewBox="0 0 10 20"><defs><path id="a" d="M0 0"/></defs><use href="#a"/><rect fill="url(#b)"/><text>x &amp; y</text></svg>');
    assert.deepEqual(viewBox(svg), { x: 0, y: 0, w: 10, h: 20 });
    assert.deepEqual(danglingReferences(svg), ['b']);
  });
});

describe('art', () => {
  const allSvg = () => EXPECTED.filter((f) => f.endsWith('.svg'));

  test('every SVG is well formed, has a viewBox and resolves its references', () => {
    for (const f of allSvg()) {
      let svg;
      assert.doesNotThrow(() => { svg = svgOf(f); }, f);
      assert.ok(viewBox(svg), `${f} has no valid viewBox`);
      assert.equal(svg.attrs.xmlns, 'http://www.w3.org/2000/svg', f);
      assert.deepEqual(danglingReferences(svg), [], `${f} refers to undefined ids`);
    }
  });

  test('art stays small and loads nothing from outside', () => {
    let total = 0;
    for (const f of allSvg()) {
      const text = read(f).toString('utf8');
      total += text.length;
      assert.doesNotMatch(text, /https?:\/\/(?!www\.w3\.org\/2000\/svg")/, `${f} links outside`);
      assert.doesNotMatch(text, /@font-face|\.woff|\.ttf|<image/, `${f} embeds a font or image`);
    }
    for (const c of CARDS) assert.ok(read(c.file).length < 4096, `${c.file} is ${read(c.file).length} bytes`);
    assert.ok(total < 300 * 1024, `art totals ${total} bytes`);
  });

  const colourClass = (hex) => {
    const m = /^#([0-9a-f]{6})$/i.exec(hex || '');
    if (!m) return 'other';
    const v = parseInt(m[1], 16), r = v >> 16, g = (v >> 8) & 255, b = v & 255;
    if (r >= 0xb0 && g < 0x60 && b < 0x60) return 'red';
    if (Math.max(r, g, b) < 0x40) return 'black';
    return 'other';
  };

  test('card faces show their rank, large, in the colour of their suit', () => {
    for (const { rank, suit, file } of CARDS) {
      const svg = svgOf(file);
      const vb = viewBox(svg);
      assert.ok(Math.abs(vb.w / vb.h - 5 / 7) < 0.03, `${file} aspect ${vb.w}:${vb.h}`);
      const texts = [...walk(svg)].filter((n) => n.name === 'text');
      const rankTexts = texts.filter((n) => n.text.trim() === rank);
      assert.ok(rankTexts.length >= 1, `${file} has no "${rank}" text`);
      for (const t of rankTexts) {
        const want = suit === 'H' || suit === 'D' ? 'red' : 'black';
        assert.equal(colourClass(inheritedAttr(t, 'fill')), want, `${file} rank colour`);
        // Shown 60 px wide, the rank must still be at least 12 px tall.
        const px = Number(inheritedAttr(t, 'font-size')) * (60 / vb.w);
        assert.ok(px >= 12, `${file} rank would be ${px.toFixed(1)} px at 60 px width`);
        assert.match(inheritedAttr(t, 'font-family') || '', /sans-serif$/, `${file} needs a generic font family`);
      }
    }
  });

  test('each suit draws its own symbol, the same on all its cards', () => {
    const symbolOf = (file) => [...walk(svgOf(file))].find((n) => n.name === 'path' && n.attrs.id)?.attrs.d;
    const bySuit = {};
    for (const { suit, file } of CARDS) {
      const d = symbolOf(file);
      assert.ok(d, `${file} defines no suit symbol`);
      bySuit[suit] ??= d;
      assert.equal(d, bySuit[suit], `${file} uses another suit's symbol`);
    }
    assert.equal(new Set(Object.values(bySuit)).size, 4);
  });

  test('card faces differ from each other', () => {
    const seen = new Map();
    for (const { file } of CARDS) {
      const text = read(file).toString('utf8');
      assert.ok(!seen.has(text), `${file} is identical to ${seen.get(text)}`);
      seen.set(text, file);
    }
  });

  test('avatars are square and distinct; frames and cloths are wide', () => {
    const avatarTexts = new Set();
    for (const f of AVATARS) {
      const vb = viewBox(svgOf(f));
      assert.equal(vb.w, vb.h, f);
      avatarTexts.add(read(f).toString('utf8'));
    }
    assert.equal(avatarTexts.size, AVATARS.length);
    for (const f of [...FRAMES, ...CLOTHS]) {
      const vb = viewBox(svgOf(f));
      assert.ok(vb.w / vb.h > 1.5 && vb.w / vb.h < 2, `${f} aspect ${vb.w}:${vb.h}`);
    }
  });
});

describe('icons', () => {
  for (const [file, size, maskable] of ICONS) {
    test(`${file} is a valid ${size} px PNG`, () => {
      const img = readPng(read(file));
      assert.equal(img.w, size);
      assert.equal(img.h, size);
      // A maskable icon is full-bleed; the others have rounded, transparent corners.
      assert.equal(img.pixel(0, 0)[3], maskable ? 255 : 0, 'corner alpha');
      assert.equal(img.pixel(size >> 1, size >> 1)[3], 255, 'centre alpha');
      // The motif (a white card) is in the middle, distinct from the background.
      const centre = img.pixel(size >> 1, Math.round(size * 0.3));
      const edge = img.pixel(size >> 1, Math.round(size * 0.04));
      assert.ok(Math.abs(centre[0] - edge[0]) + Math.abs(centre[1] - edge[1]) + Math.abs(centre[2] - edge[2]) > 150, 'no motif');
    });
  }

  test('a corrupted PNG is rejected', () => {
    const good = read('icons/icon-192.png');
    const flipped = Buffer.from(good);
    flipped[40] ^= 0xff;
    assert.throws(() => readPng(flipped), /CRC/);
    assert.throws(() => readPng(good.subarray(0, good.length - 20)));
  });
});

describe('sound', () => {
  const clipped = (s) => s.filter((v) => v >= 32767 || v <= -32767).length;

  for (const [name, maxSeconds] of EFFECTS) {
    test(`${name}.wav is a short, unclipped clip peaking near -3 dBFS`, () => {
      const { rate, samples, seconds } = readWav(read(`sound/${name}.wav`));
      assert.ok(rate >= 16000 && rate <= 48000, `rate ${rate}`);
      assert.ok(seconds > 0.03 && seconds < maxSeconds, `${seconds} s`);
      assert.equal(clipped(samples), 0);
      const db = peakDb(samples);
      assert.ok(db > -4.5 && db < -1.5, `peak ${db.toFixed(2)} dBFS`);
      // Starts and ends at silence: no click when played.
      assert.ok(Math.abs(samples[0]) < 330 && Math.abs(samples.at(-1)) < 330, 'clip edges');
    });
  }

  test('music.wav is a 16-32 s loop, quieter than the effects, joining without a jump', () => {
    const buf = read('sound/music.wav');
    assert.ok(buf.length < 450 * 1024, `${buf.length} bytes`);
    const { rate, samples, seconds } = readWav(buf);
    assert.ok(rate >= 8000 && rate <= 48000, `rate ${rate}`);
    assert.ok(seconds >= 16 && seconds <= 32, `${seconds} s`);
    assert.equal(clipped(samples), 0);
    const db = peakDb(samples);
    assert.ok(db < -5 && db > -20, `peak ${db.toFixed(2)} dBFS`);
    assert.ok(Math.abs(samples[0]) < 330, `first sample ${samples[0]}`);
    // The step from the last sample back to the first is no bigger than the track's own
    // ordinary steps.
    const steps = [];
    for (let i = 1; i < samples.length; i++) steps.push(Math.abs(samples[i] - samples[i - 1]));
    steps.sort((a, b) => a - b);
    const seam = Math.abs(samples[0] - samples.at(-1));
    assert.ok(seam <= steps[Math.floor(steps.length * 0.9)], `seam jump ${seam}`);
    // No gap at the loop point: the music keeps its level up to the end and from the start.
    const rms = (x) => Math.sqrt(x.reduce((a, v) => a + v * v, 0) / x.length);
    const quarter = Math.round(rate / 4);
    assert.ok(rms(samples.subarray(-quarter)) > rms(samples) / 4, 'the loop fades out before its end');
    assert.ok(rms(samples.subarray(0, quarter)) > rms(samples) / 4, 'the loop starts with a gap');
    // Not silent in the middle: the loop carries music throughout.
    for (let s = 0; s < Math.floor(seconds); s++) {
      const second = samples.subarray(s * rate, (s + 1) * rate);
      assert.ok(peakDb(second) > -30, `second ${s} is nearly silent`);
    }
  });

  test('a WAV whose declared length disagrees with the file is rejected', () => {
    const good = read('sound/tap.wav');
    assert.throws(() => readWav(good.subarray(0, good.length - 2)), /length|size/);
    const wrongFormat = Buffer.from(good);
    wrongFormat.writeUInt16LE(3, 20);
    assert.throws(() => readWav(wrongFormat), /PCM/);
  });
});
