// Card faces and the card back. A face is 250 x 350 (5:7) with a large corner index
// (rank over suit) in two corners, sized to stay readable when a card is shown ~60 px wide.
import { el, num, svgDoc, FONT, linearGradient } from './svg.mjs';
import { SUIT_PATHS, SUITS, suitColour, RED, BLACK } from './suits.mjs';

export const RANKS = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'];
export const CARD_W = 250;
export const CARD_H = 350;

const GOLD = '#e5a823';
const SKIN = '#f7d3b2';

const pip = (x, y, s, flip = false) =>
  el('use', { href: '#s', transform: `translate(${num(x)} ${num(y)})${flip ? ' rotate(180)' : ''} scale(${num(s)})` });

// Pip positions (column, row) per rank; columns L, C, R; rows in 0..1 down the pip field.
const L = 88, C = 125, R = 162;
const PIP_LAYOUT = {
  2: [[C, 0], [C, 1]],
  3: [[C, 0], [C, 0.5], [C, 1]],
  4: [[L, 0], [R, 0], [L, 1], [R, 1]],
  5: [[L, 0], [R, 0], [C, 0.5], [L, 1], [R, 1]],
  6: [[L, 0], [R, 0], [L, 0.5], [R, 0.5], [L, 1], [R, 1]],
  7: [[L, 0], [R, 0], [C, 0.25], [L, 0.5], [R, 0.5], [L, 1], [R, 1]],
  8: [[L, 0], [R, 0], [C, 0.25], [L, 0.5], [R, 0.5], [C, 0.75], [L, 1], [R, 1]],
  9: [[L, 0], [R, 0], [L, 1 / 3], [R, 1 / 3], [C, 0.5], [L, 2 / 3], [R, 2 / 3], [L, 1], [R, 1]],
  10: [[L, 0], [R, 0], [C, 1 / 6], [L, 1 / 3], [R, 1 / 3], [L, 2 / 3], [R, 2 / 3], [C, 5 / 6], [L, 1], [R, 1]],
};
const PIP_TOP = 66, PIP_BOTTOM = 284;

function pips(rank) {
  return PIP_LAYOUT[rank].map(([x, r]) => {
    const y = PIP_TOP + r * (PIP_BOTTOM - PIP_TOP);
    return pip(x, y, 0.34, r > 0.5);
  }).join('');
}

function ace(suit) {
  const ring = el('circle', { cx: 125, cy: 175, r: 62, fill: 'none', stroke: suitColour(suit), 'stroke-width': 3, 'stroke-dasharray': '2 7', 'stroke-linecap': 'round', opacity: 0.5 });
  return ring + pip(125, 175, suit === 'S' ? 1.05 : 0.95);
}

// Headwear of the three court figures, drawn around the head centre (0, 0), radius 20.
const HEADWEAR = {
  K: el('path', { d: 'M-24 -14L-27 -42L-14 -28L0 -46L14 -28L27 -42L24 -14Z', fill: GOLD, stroke: '#9a6a10', 'stroke-width': 2, 'stroke-linejoin': 'round' }) +
     el('circle', { cx: 0, cy: -24, r: 4, fill: '#2e6bd1' }),
  Q: el('path', { d: 'M-22 -14Q-20 -34 0 -40Q20 -34 22 -14Q0 -24 -22 -14Z', fill: GOLD, stroke: '#9a6a10', 'stroke-width': 2 }) +
     el('circle', { cx: 0, cy: -33, r: 4, fill: '#e0457b' }) +
     el('circle', { cx: -11, cy: -27, r: 3, fill: '#fff' }) + el('circle', { cx: 11, cy: -27, r: 3, fill: '#fff' }),
  J: el('path', { d: 'M-25 -10Q-24 -34 0 -34Q24 -34 25 -10Z', fill: '#2e6bd1', stroke: '#1d3f80', 'stroke-width': 2 }) +
     el('path', { d: 'M14 -30Q34 -54 44 -40Q30 -40 20 -26Z', fill: GOLD }),
};

// Hair or beard, under the headwear, around the same head centre.
const HAIR = {
  K: el('path', { d: 'M-20 4Q-18 30 0 32Q18 30 20 4Q10 14 0 14Q-10 14 -20 4Z', fill: '#8a5a2b' }),
  Q: el('path', { d: 'M-22 -6Q-30 26 -18 36L-12 8Q-20 -2 -16 -12ZM22 -6Q30 26 18 36L12 8Q20 -2 16 -12Z', fill: '#b5651d' }),
  J: el('path', { d: 'M-21 -6Q-22 10 -18 14L-16 -4ZM21 -6Q22 10 18 14L16 -4Z', fill: '#6b3e1e' }),
};

// One half of a double-ended court card: a bust above the middle line.
function courtHalf(rank, suit) {
  const col = suitColour(suit);
  const robe = el('path', { d: 'M-44 0Q-42 -40 -14 -44L14 -44Q42 -40 44 0Z', fill: col }) +
    el('path', { d: 'M-14 -44L0 -10L14 -44Z', fill: '#fff' }) +
    el('path', { d: 'M-14 -44L0 -10L14 -44', fill: 'none', stroke: GOLD, 'stroke-width': 4, 'stroke-linejoin': 'round' });
  const head = el('g', { transform: 'translate(0 -70)' },
    el('circle', { cx: 0, cy: 0, r: 20, fill: SKIN }) + HAIR[rank] +
    el('circle', { cx: -7, cy: -2, r: 2.6, fill: '#2a2a33' }) + el('circle', { cx: 7, cy: -2, r: 2.6, fill: '#2a2a33' }) +
    el('path', { d: 'M-6 8Q0 13 6 8', fill: 'none', stroke: '#b0474a', 'stroke-width': 2.4, 'stroke-linecap': 'round' }) +
    HEADWEAR[rank]);
  const badge = el('use', { href: '#s', transform: 'translate(-26 -22) scale(.16)', fill: suit === 'S' || suit === 'C' ? '#fff' : GOLD });
  return robe + head + badge;
}

function court(rank, suit) {
  const col = suitColour(suit);
  const frame = el('rect', { x: 70, y: 38, width: 110, height: 274, rx: 10, fill: '#fdf3dc', stroke: col, 'stroke-width': 3 });
  const half = el('g', { id: 'h' }, courtHalf(rank, suit));
  return frame +
    el('clipPath', { id: 'k' }, el('rect', { x: 72, y: 40, width: 106, height: 270, rx: 8 })) +
    el('g', { 'clip-path': 'url(#k)' },
      el('g', { transform: 'translate(125 175)' }, half + el('use', { href: '#h', transform: 'rotate(180)' })) +
      el('path', { d: 'M72 175H178', stroke: GOLD, 'stroke-width': 3 }));
}

// The corner index: rank over suit, top-left; the second copy is turned half way round.
function cornerIndex(rank) {
  const fit = rank === '10' ? { textLength: 58, lengthAdjust: 'spacingAndGlyphs' } : {};
  return el('g', { id: 'i' },
    el('text', { x: 37, y: 72, 'font-size': 66, 'text-anchor': 'middle', ...fit }, rank) +
    el('use', { href: '#s', transform: 'translate(37 106) scale(.38)' }));
}

export function cardFace(rank, suit) {
  const col = suitColour(suit);
  let centre;
  if (rank === 'A') centre = ace(suit);
  else if (rank === 'J' || rank === 'Q' || rank === 'K') centre = court(rank, suit);
  else centre = pips(Number(rank));
  const body =
    el('defs', {}, el('path', { id: 's', d: SUIT_PATHS[suit] })) +
    el('rect', { x: 2, y: 2, width: 246, height: 346, rx: 18, fill: '#fffdf8', stroke: '#b9b2a5', 'stroke-width': 3 }) +
    el('g', { fill: col, 'font-family': FONT, 'font-weight': 700 },
      cornerIndex(rank) + el('use', { href: '#i', transform: 'rotate(180 125 175)' }) + centre);
  return svgDoc(CARD_W, CARD_H, body);
}

export function cardBack() {
  const tile = el('pattern', { id: 'p', width: 28, height: 28, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' },
    el('rect', { width: 28, height: 28, fill: '#1f4e9c' }) +
    el('path', { d: 'M0 14H28M14 0V28', stroke: '#3a6fc4', 'stroke-width': 3 }) +
    el('circle', { cx: 14, cy: 14, r: 4, fill: '#f2c14e' }));
  const emblemSuits = ['S', 'H', 'D', 'C'].map((s, i) => {
    const a = (i * Math.PI) / 2 - Math.PI / 2;
    const x = 125 + Math.cos(a) * 30, y = 175 + Math.sin(a) * 30;
    return el('path', { d: SUIT_PATHS[s], transform: `translate(${num(x)} ${num(y)}) scale(.3)`, fill: s === 'H' || s === 'D' ? RED : BLACK });
  }).join('');
  const body =
    el('defs', {}, tile + linearGradient('g', [[0, '#2b63bf'], [1, '#17397a']])) +
    el('rect', { x: 2, y: 2, width: 246, height: 346, rx: 18, fill: '#fffdf8', stroke: '#b9b2a5', 'stroke-width': 3 }) +
    el('rect', { x: 14, y: 14, width: 222, height: 322, rx: 12, fill: 'url(#g)' }) +
    el('rect', { x: 22, y: 22, width: 206, height: 306, rx: 8, fill: 'url(#p)', stroke: '#f2c14e', 'stroke-width': 3 }) +
    el('circle', { cx: 125, cy: 175, r: 58, fill: '#fffdf8', stroke: '#f2c14e', 'stroke-width': 6 }) +
    emblemSuits;
  return svgDoc(CARD_W, CARD_H, body);
}

export function cardArt() {
  const out = {};
  for (const s of SUITS) for (const r of RANKS) out[`card_${r}${s}.svg`] = cardFace(r, s);
  out['card_back.svg'] = cardBack();
  return out;
}
