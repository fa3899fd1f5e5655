// Table frames (a border with a transparent middle) and the four felt table cloths.
// Both are 1600 x 900 and may be stretched (preserveAspectRatio="none"); a frame keeps its
// ornaments inside the outer 96 units so it also works as a nine-slice border image.
import { el, num, svgDoc, roundRectPath, linearGradient, radialGradient } from './svg.mjs';
import { Prng } from './prng.mjs';

export const TABLE_W = 1600;
export const TABLE_H = 900;
const B = 72; // border width
const STRETCH = { preserveAspectRatio: 'none' };

const outer = roundRectPath(0, 0, TABLE_W, TABLE_H, 44);
const inner = roundRectPath(B, B, TABLE_W - 2 * B, TABLE_H - 2 * B, 18);
const ring = outer + inner;

const ringShape = (fill, more = {}) => el('path', { d: ring, 'fill-rule': 'evenodd', fill, ...more });
const edgeLines = (outerCol, innerCol, w = 6) =>
  el('path', { d: roundRectPath(w / 2, w / 2, TABLE_W - w, TABLE_H - w, 42), fill: 'none', stroke: outerCol, 'stroke-width': w }) +
  el('path', { d: roundRectPath(B - w / 2, B - w / 2, TABLE_W - 2 * B + w, TABLE_H - 2 * B + w, 20), fill: 'none', stroke: innerCol, 'stroke-width': w });

// Four corner pieces, each drawn for the top-left corner and mirrored into the others.
function corners(piece) {
  const g = el('g', { id: 'c' }, piece);
  return g +
    el('use', { href: '#c', transform: `matrix(-1 0 0 1 ${TABLE_W} 0)` }) +
    el('use', { href: '#c', transform: `matrix(1 0 0 -1 0 ${TABLE_H})` }) +
    el('use', { href: '#c', transform: `matrix(-1 0 0 -1 ${TABLE_W} ${TABLE_H})` });
}

function woodFrame() {
  const rng = new Prng(0x600d);
  let grain = '';
  for (let i = 0; i < 14; i++) {
    const y = 4 + i * 5 + rng.range(-1.5, 1.5);
    grain += `M0 ${num(y)}C100 ${num(y + rng.range(-3, 3))} 200 ${num(y + rng.range(-3, 3))} 300 ${num(y)}`;
  }
  const defs = el('defs', {},
    linearGradient('w', [[0, '#a0622d'], [0.5, '#8a4f22'], [1, '#6e3c17']], 0, 0, 1, 1) +
    el('pattern', { id: 'gr', width: 300, height: 72, patternUnits: 'userSpaceOnUse' },
      el('path', { d: grain, fill: 'none', stroke: '#4a2810', 'stroke-width': 1.6, opacity: 0.35 })) +
    el('clipPath', { id: 'k' }, el('path', { d: ring, 'clip-rule': 'evenodd' })));
  const stud = (x, y) => el('circle', { cx: x, cy: y, r: 11, fill: '#d9b25a', stroke: '#7a5a1c', 'stroke-width': 3 }) +
    el('circle', { cx: x - 3, cy: y - 3, r: 3.5, fill: '#fff3c4' });
  return svgDoc(TABLE_W, TABLE_H, defs + ringShape('url(#w)') +
    el('rect', { width: TABLE_W, height: TABLE_H, fill: 'url(#gr)', 'clip-path': 'url(#k)' }) +
    edgeLines('#3e200b', '#3e200b') +
    el('path', { d: roundRectPath(12, 12, TABLE_W - 24, TABLE_H - 24, 36), fill: 'none', stroke: '#c98a4c', 'stroke-width': 2, opacity: 0.7 }) +
    corners(stud(36, 36)), STRETCH);
}

function rockFrame() {
  const rng = new Prng(0x70c4);
  const greys = ['#8d8f94', '#7a7c82', '#9c9a94', '#6d7076', '#a5a7ab', '#85817a'];
  let stones = '';
  const along = (len, fn) => {
    for (let t = 0; t < len;) {
      const w = rng.range(54, 96);
      fn(t + w / 2, w);
      t += w * 0.82;
    }
  };
  const stone = (x, y, w, h) =>
    el('ellipse', { cx: x, cy: y, rx: w / 2, ry: h / 2, fill: greys[rng.int(0, greys.length)], stroke: '#45474c', 'stroke-width': 3,
      transform: `rotate(${num(rng.range(-14, 14))} ${num(x)} ${num(y)})` });
  along(TABLE_W, (x, w) => { stones += stone(x, B / 2 + rng.range(-4, 4), w, rng.range(52, 70)); });
  along(TABLE_W, (x, w) => { stones += stone(x, TABLE_H - B / 2 + rng.range(-4, 4), w, rng.range(52, 70)); });
  along(TABLE_H, (y, w) => { stones += stone(B / 2 + rng.range(-4, 4), y, rng.range(52, 70), w); });
  along(TABLE_H, (y, w) => { stones += stone(TABLE_W - B / 2 + rng.range(-4, 4), y, rng.range(52, 70), w); });
  const defs = el('defs', {},
    el('clipPath', { id: 'k' }, el('path', { d: ring, 'clip-rule': 'evenodd' })) +
    radialGradient('h', [[0, '#fff', 0.35], [1, '#fff', 0]], { cx: 0.35, cy: 0.3, r: 0.7 }));
  return svgDoc(TABLE_W, TABLE_H, defs + ringShape('#5b5d62') +
    el('g', { 'clip-path': 'url(#k)' }, stones) + edgeLines('#303236', '#303236', 5), STRETCH);
}

function goldFrame() {
  let beads = '';
  for (let x = 110; x < TABLE_W - 100; x += 40) beads += `M${x} 14a4 4 0 1 0 .1 0ZM${x} ${TABLE_H - 14}a4 4 0 1 0 .1 0Z`;
  for (let y = 110; y < TABLE_H - 100; y += 40) beads += `M14 ${y}a4 4 0 1 0 .1 0ZM${TABLE_W - 14} ${y}a4 4 0 1 0 .1 0Z`;
  const defs = el('defs', {},
    linearGradient('au', [[0, '#fff1a8'], [0.25, '#e6b530'], [0.5, '#b07a12'], [0.75, '#f0c650'], [1, '#8f600c']], 0, 0, 0.04, 0.08, { spreadMethod: 'reflect' }));
  const flourish =
    el('path', { d: 'M36 8L64 36L36 64L8 36Z', fill: '#fff6c8', stroke: '#8f600c', 'stroke-width': 3 }) +
    el('circle', { cx: 36, cy: 36, r: 10, fill: '#c8102e', stroke: '#8f600c', 'stroke-width': 3 }) +
    el('circle', { cx: 33, cy: 33, r: 3, fill: '#ffd0d6' });
  return svgDoc(TABLE_W, TABLE_H, defs + ringShape('url(#au)') +
    el('path', { d: roundRectPath(22, 22, TABLE_W - 44, TABLE_H - 44, 30), fill: 'none', stroke: '#8f600c', 'stroke-width': 3 }) +
    el('path', { d: roundRectPath(30, 30, TABLE_W - 60, TABLE_H - 60, 26), fill: 'none', stroke: '#fff1a8', 'stroke-width': 2 }) +
    el('path', { d: beads, fill: '#fff6c8' }) +
    edgeLines('#6e4a08', '#6e4a08', 5) + corners(flourish), STRETCH);
}

function defaultFrame() {
  const defs = el('defs', {}, linearGradient('d', [[0, '#4a505c'], [1, '#262a33']]));
  return svgDoc(TABLE_W, TABLE_H, defs + ringShape('url(#d)') +
    el('path', { d: roundRectPath(10, 10, TABLE_W - 20, TABLE_H - 20, 36), fill: 'none', stroke: '#8a93a3', 'stroke-width': 2, opacity: 0.6 }) +
    edgeLines('#15181e', '#15181e', 5), STRETCH);
}

export const CLOTHS = {
  blue: ['#3f86d6', '#1d5aa5', '#103a70'],
  yellow: ['#f2cf5b', '#d9a72a', '#9c7212'],
  violet: ['#9a6ad0', '#6c3fa3', '#43236e'],
  green: ['#3fae6a', '#1f7d45', '#104f29'],
};

function cloth([light, mid, dark], seed) {
  const defs = el('defs', {},
    radialGradient('f', [[0, light], [0.55, mid], [1, dark]], { cx: 0.5, cy: 0.45, r: 0.75 }) +
    el('filter', { id: 't', x: 0, y: 0, width: 1, height: 1 },
      el('feTurbulence', { type: 'fractalNoise', baseFrequency: 0.8, numOctaves: 2, seed, stitchTiles: 'stitch' }) +
      el('feColorMatrix', { values: '0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 -0.9 0.5' })));
  return svgDoc(TABLE_W, TABLE_H, defs +
    el('rect', { width: TABLE_W, height: TABLE_H, fill: 'url(#f)' }) +
    el('rect', { width: TABLE_W, height: TABLE_H, filter: 'url(#t)', opacity: 0.5 }) +
    el('path', { d: roundRectPath(120, 110, TABLE_W - 240, TABLE_H - 220, 200), fill: 'none', stroke: light, 'stroke-width': 5, opacity: 0.45 }) +
    el('ellipse', { cx: 800, cy: 450, rx: 170, ry: 120, fill: 'none', stroke: light, 'stroke-width': 3, opacity: 0.3, 'stroke-dasharray': '14 12' }), STRETCH);
}

export function tableArt() {
  const out = {
    'frame_Wodden.svg': woodFrame(),
    'frame_Rocky.svg': rockFrame(),
    'frame_Golden.svg': goldFrame(),
    'frame_default.svg': defaultFrame(),
  };
  let seed = 3;
  for (const [name, cols] of Object.entries(CLOTHS)) out[`cloth_${name}.svg`] = cloth(cols, seed++);
  return out;
}
