// Interface pieces: buttons, panels, the capture banner, coins and trophies, the pot and cash
// burst, the dealer figure, the countdown ring, icons, the wordmark and the menu background.
import { el, num, svgDoc, FONT, roundRectPath, circlePath, linearGradient, radialGradient } from './svg.mjs';
import { SUIT_PATHS, RED, BLACK } from './suits.mjs';
import { Prng } from './prng.mjs';

const GOLD_STOPS = [[0, '#fff2a6'], [0.45, '#f6c12e'], [1, '#c98a10']];

function button() {
  const defs = el('defs', {}, linearGradient('b', [[0, '#7bd66a'], [1, '#2f9a3e']]) +
    linearGradient('s', [[0, '#fff', 0.55], [1, '#fff', 0]]));
  return svgDoc(240, 80, defs +
    el('rect', { x: 2, y: 6, width: 236, height: 72, rx: 36, fill: '#1e6b2a' }) +
    el('rect', { x: 2, y: 2, width: 236, height: 70, rx: 35, fill: 'url(#b)', stroke: '#1e6b2a', 'stroke-width': 3 }) +
    el('rect', { x: 20, y: 8, width: 200, height: 26, rx: 13, fill: 'url(#s)' }));
}

function buttonRound() {
  const defs = el('defs', {}, linearGradient('b', [[0, '#ffc95a'], [1, '#e5780f']]) +
    linearGradient('s', [[0, '#fff', 0.6], [1, '#fff', 0]]));
  return svgDoc(96, 96, defs +
    el('circle', { cx: 48, cy: 51, r: 44, fill: '#a34f05' }) +
    el('circle', { cx: 48, cy: 47, r: 43, fill: 'url(#b)', stroke: '#a34f05', 'stroke-width': 3 }) +
    el('ellipse', { cx: 48, cy: 26, rx: 28, ry: 15, fill: 'url(#s)' }));
}

function panel() {
  const defs = el('defs', {}, linearGradient('p', [[0, '#fffaf0'], [1, '#f6e6c6']]));
  return svgDoc(600, 420, defs +
    el('rect', { x: 6, y: 12, width: 588, height: 402, rx: 40, fill: '#000', opacity: 0.22 }) +
    el('rect', { x: 6, y: 6, width: 588, height: 400, rx: 40, fill: 'url(#p)', stroke: '#b5792a', 'stroke-width': 8 }) +
    el('rect', { x: 22, y: 22, width: 556, height: 368, rx: 28, fill: 'none', stroke: '#e7c489', 'stroke-width': 3, 'stroke-dasharray': '10 8' }));
}

function banner() {
  const defs = el('defs', {}, linearGradient('r', [[0, '#f2475a'], [1, '#b3132b']]) + linearGradient('g', GOLD_STOPS));
  const star = (x, y, s) => el('path', { d: 'M0 -10L3 -3L10 -3L4.5 1.5L6.5 9L0 4.5L-6.5 9L-4.5 1.5L-10 -3L-3 -3Z', fill: '#fff2a6', transform: `translate(${x} ${y}) scale(${s})` });
  return svgDoc(800, 220, defs +
    el('path', { d: 'M20 70H130V180H20L60 125Z', fill: '#8e0f22' }) +
    el('path', { d: 'M780 70H670V180H780L740 125Z', fill: '#8e0f22' }) +
    el('path', { d: 'M110 160L130 180V160ZM690 160L670 180V160Z', fill: '#5c0815' }) +
    el('rect', { x: 110, y: 40, width: 580, height: 120, rx: 14, fill: 'url(#r)', stroke: 'url(#g)', 'stroke-width': 8 }) +
    el('path', { d: 'M126 58H674', stroke: '#fff', 'stroke-width': 3, opacity: 0.35 }) +
    star(400, 22, 1.4) + star(350, 28, 0.9) + star(450, 28, 0.9));
}

function coinBody(cx, cy, r, id = 'cg') {
  return el('circle', { cx, cy, r, fill: '#b87a0a' }) +
    el('circle', { cx, cy: cy - r * 0.06, r: r * 0.94, fill: `url(#${id})` }) +
    el('circle', { cx, cy: cy - r * 0.06, r: r * 0.72, fill: 'none', stroke: '#c98a10', 'stroke-width': r * 0.08 }) +
    el('path', { d: 'M0 -10L3 -3L10 -3L4.5 1.5L6.5 9L0 4.5L-6.5 9L-4.5 1.5L-10 -3L-3 -3Z', fill: '#d69a1a',
      transform: `translate(${num(cx)} ${num(cy - r * 0.06)}) scale(${num(r * 0.045)})` });
}

const coinDefs = () => radialGradient('cg', GOLD_STOPS, { cx: 0.35, cy: 0.3, r: 0.8 });

function coin() {
  return svgDoc(64, 64, el('defs', {}, coinDefs()) + coinBody(32, 32, 29));
}

function trophy() {
  const defs = el('defs', {}, linearGradient('t', GOLD_STOPS, 0, 0, 1, 0));
  return svgDoc(64, 64, defs +
    el('path', { d: 'M16 12C2 12 4 30 20 32M48 12C62 12 60 30 44 32', fill: 'none', stroke: '#c98a10', 'stroke-width': 5 }) +
    el('path', { d: 'M14 8H50V18C50 32 42 40 32 40C22 40 14 32 14 18Z', fill: 'url(#t)', stroke: '#a8700c', 'stroke-width': 2 }) +
    el('rect', { x: 28, y: 39, width: 8, height: 9, fill: '#c98a10' }) +
    el('rect', { x: 18, y: 48, width: 28, height: 8, rx: 2, fill: '#7a4a1e' }) +
    el('rect', { x: 14, y: 55, width: 36, height: 6, rx: 2, fill: '#5a3412' }) +
    el('path', { d: 'M21 14V20C21 28 25 33 29 35', fill: 'none', stroke: '#fff8d0', 'stroke-width': 3, 'stroke-linecap': 'round', opacity: 0.8 }));
}

// A stack of coins seen from the side; tallest in the middle.
function coinStack(cx, baseY, n) {
  let s = '';
  for (let i = 0; i < n; i++) {
    const y = baseY - i * 8;
    s += el('ellipse', { cx, cy: y + 4, rx: 22, ry: 8, fill: '#b87a0a' }) +
      el('rect', { x: cx - 22, y, width: 44, height: 4, fill: '#b87a0a' }) +
      el('ellipse', { cx, cy: y, rx: 22, ry: 8, fill: 'url(#cg)', stroke: '#a8700c', 'stroke-width': 1.5 });
  }
  return s;
}

function pot() {
  return svgDoc(160, 120, el('defs', {}, coinDefs()) +
    el('ellipse', { cx: 80, cy: 108, rx: 72, ry: 10, fill: '#000', opacity: 0.2 }) +
    coinStack(34, 96, 4) + coinStack(126, 96, 5) + coinStack(80, 100, 8) + coinStack(56, 104, 2) + coinStack(104, 104, 3));
}

function cash() {
  const rng = new Prng(0xca5);
  let rays = '';
  for (let i = 0; i < 16; i++) {
    const a0 = (i / 16) * Math.PI * 2, a1 = a0 + Math.PI / 22;
    rays += `M128 128L${num(128 + Math.cos(a0) * 126)} ${num(128 + Math.sin(a0) * 126)}L${num(128 + Math.cos(a1) * 126)} ${num(128 + Math.sin(a1) * 126)}Z`;
  }
  let bits = '';
  for (let i = 0; i < 7; i++) {
    const a = (i / 7) * Math.PI * 2 + 0.3, d = rng.range(64, 92);
    const x = 128 + Math.cos(a) * d, y = 128 + Math.sin(a) * d;
    if (i % 2) {
      bits += el('g', { transform: `translate(${num(x)} ${num(y)}) rotate(${num(rng.range(-40, 40))})` },
        el('rect', { x: -24, y: -13, width: 48, height: 26, rx: 3, fill: '#5cbf6a', stroke: '#2e7a3a', 'stroke-width': 2 }) +
        el('circle', { cx: 0, cy: 0, r: 7, fill: '#bff0c4' }));
    } else {
      bits += coinBody(x, y, rng.range(14, 19));
    }
  }
  return svgDoc(256, 256, el('defs', {}, coinDefs() + radialGradient('ry', [[0, '#fff6b0', 0.9], [1, '#ffcf40', 0]])) +
    el('path', { d: rays, fill: 'url(#ry)' }) + bits + coinBody(128, 128, 40));
}

function dealer() {
  const skin = '#f3c9a3';
  const defs = el('defs', {}, linearGradient('v', [[0, '#2f3a56'], [1, '#1b2236']]));
  return svgDoc(200, 240, defs +
    el('path', { d: 'M30 240C30 170 60 150 100 150C140 150 170 170 170 240Z', fill: '#fff' }) +
    el('path', { d: 'M30 240C30 170 60 150 84 152L100 240ZM170 240C170 170 140 150 116 152L100 240Z', fill: 'url(#v)' }) +
    el('path', { d: 'M84 160L100 150L116 160L100 172Z', fill: '#c8102e' }) +
    el('path', { d: 'M86 152L100 162L114 152L114 168L100 162L86 168Z', fill: '#e0223e' }) +
    el('circle', { cx: 106, cy: 196, r: 3.5, fill: '#f2c14e' }) + el('circle', { cx: 106, cy: 214, r: 3.5, fill: '#f2c14e' }) +
    el('rect', { x: 88, y: 126, width: 24, height: 28, rx: 8, fill: skin }) +
    el('circle', { cx: 100, cy: 92, r: 40, fill: skin }) +
    el('path', { d: 'M60 92C58 56 80 46 100 46C120 46 142 56 140 92C134 70 120 66 100 66C80 66 66 70 60 92Z', fill: '#5b3a22' }) +
    el('path', { d: 'M54 74C70 60 130 60 146 74L150 82C130 74 70 74 50 82Z', fill: '#2f9a3e' }) +
    el('path', { d: 'M50 82C70 74 130 74 150 82C150 92 50 92 50 82Z', fill: '#5cc25a', opacity: 0.85 }) +
    el('circle', { cx: 86, cy: 98, r: 5, fill: '#2b2630' }) + el('circle', { cx: 114, cy: 98, r: 5, fill: '#2b2630' }) +
    el('path', { d: 'M86 114Q100 126 114 114', fill: 'none', stroke: '#a84a3a', 'stroke-width': 4, 'stroke-linecap': 'round' }) +
    el('path', { d: 'M80 110Q100 104 120 110Q118 104 100 102Q82 104 80 110Z', fill: '#5b3a22' }) +
    el('g', { transform: 'translate(142 198) rotate(-12)' },
      el('rect', { x: -20, y: -28, width: 40, height: 56, rx: 5, fill: '#fffdf8', stroke: '#8a8478', 'stroke-width': 2 }) +
      el('path', { d: SUIT_PATHS.H, fill: RED, transform: 'scale(.3)' })) +
    el('g', { transform: 'translate(58 200) rotate(10)' },
      el('rect', { x: -20, y: -28, width: 40, height: 56, rx: 5, fill: '#fffdf8', stroke: '#8a8478', 'stroke-width': 2 }) +
      el('path', { d: SUIT_PATHS.S, fill: BLACK, transform: 'scale(.3)' })));
}

function timerRing() {
  return svgDoc(100, 100,
    el('circle', { cx: 50, cy: 50, r: 44, fill: '#1b2236', opacity: 0.55 }) +
    el('circle', { cx: 50, cy: 50, r: 40, fill: 'none', stroke: '#ffffff', 'stroke-width': 8, opacity: 0.25 }) +
    el('circle', { id: 'ring', cx: 50, cy: 50, r: 40, fill: 'none', stroke: '#ffd24a', 'stroke-width': 8, 'stroke-linecap': 'round', pathLength: 100, 'stroke-dasharray': '100 100', transform: 'rotate(-90 50 50)' }));
}

// Icons: white glyphs with a soft dark outline so they read on any button colour.
function icon(body) {
  return svgDoc(48, 48, el('g', { fill: '#fff', stroke: '#fff', 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }, body));
}
const SPEAKER = el('path', { d: 'M8 18H15L25 9V39L15 30H8Z', 'stroke-width': 2 });
const ICONS = {
  'icon_pause.svg': () => icon(el('rect', { x: 12, y: 9, width: 9, height: 30, rx: 2.5, stroke: 'none' }) + el('rect', { x: 27, y: 9, width: 9, height: 30, rx: 2.5, stroke: 'none' })),
  'icon_play.svg': () => icon(el('path', { d: 'M15 9L39 24L15 39Z', 'stroke-width': 4 })),
  'icon_sound_on.svg': () => icon(SPEAKER + el('path', { d: 'M31 17Q35 24 31 31M35 12Q43 24 35 36', fill: 'none', 'stroke-width': 3.5 })),
  'icon_sound_off.svg': () => icon(SPEAKER + el('path', { d: 'M31 18L42 30M42 18L31 30', fill: 'none', 'stroke-width': 4 })),
  'icon_menu.svg': () => icon(el('path', { d: 'M9 13H39M9 24H39M9 35H39', fill: 'none', 'stroke-width': 5 })),
  'icon_restart.svg': () => icon(el('path', { d: 'M37 24A13 13 0 1 1 32 13.8', fill: 'none', 'stroke-width': 4.5 }) + el('path', { d: 'M28 6L38 11L31 19Z', 'stroke-width': 2 })),
  'icon_close.svg': () => icon(el('path', { d: 'M12 12L36 36M36 12L12 36', fill: 'none', 'stroke-width': 6 })),
  'icon_check.svg': () => icon(el('path', { d: 'M10 25L20 35L38 13', fill: 'none', 'stroke-width': 6 })),
  'icon_lock.svg': () =>
    icon(el('path', { d: 'M16 22V16A8 8 0 0 1 32 16V22', fill: 'none', 'stroke-width': 4.5 }) +
      el('rect', { x: 11, y: 22, width: 26, height: 19, rx: 3.5, stroke: 'none' })),
  // Volume levels 0..5: the speaker with that many bars of rising height.
  ...Object.fromEntries(Array.from({ length: 6 }, (_, level) => [`icon_volume_${level}.svg`, () =>
    icon(SPEAKER + Array.from({ length: 5 }, (_, bar) => el('rect', {
      x: 28 + bar * 3.6, y: 34 - (bar + 1) * 4.4, width: 2.4, height: (bar + 1) * 4.4 + 4, rx: 1, stroke: 'none',
      opacity: bar < level ? 1 : 0.28,
    })).join(''))])),
};

function logo() {
  // Cards fan out around a pivot below their centre, like a hand held up.
  const card = (x, y, r, suit) => el('g', { transform: `translate(${x} ${y}) rotate(${r} 0 60)` },
    el('rect', { x: -34, y: -48, width: 68, height: 96, rx: 8, fill: '#fffdf8', stroke: '#b5792a', 'stroke-width': 3 }) +
    el('path', { d: SUIT_PATHS[suit], fill: suit === 'H' || suit === 'D' ? RED : BLACK, transform: 'scale(.46)' }));
  const defs = el('defs', {}, linearGradient('l', [[0, '#fff3b0'], [0.5, '#ffc93a'], [1, '#f08a12']]));
  const word = { x: 300, y: 196, 'font-family': FONT, 'font-weight': 900, 'font-size': 112, 'text-anchor': 'middle', 'letter-spacing': 2 };
  return svgDoc(600, 270, defs +
    card(300, 64, -22, 'S') + card(300, 58, 0, 'H') + card(300, 64, 22, 'D') +
    el('text', { ...word, fill: '#5a2a06', stroke: '#5a2a06', 'stroke-width': 18, 'stroke-linejoin': 'round' }, 'Pilorin') +
    el('text', { ...word, fill: 'url(#l)', stroke: '#fff8e0', 'stroke-width': 2 }, 'Pilorin') +
    el('text', { x: 300, y: 252, 'font-family': FONT, 'font-weight': 700, 'font-size': 30, 'text-anchor': 'middle', fill: '#fff', stroke: '#5a2a06', 'stroke-width': 6, 'paint-order': 'stroke', 'letter-spacing': 3 }, 'FAMILY CARD GAME'));
}

function menuBackground() {
  const rng = new Prng(0x3e4);
  const suits = ['S', 'H', 'D', 'C'];
  let marks = '';
  for (let row = 0; row < 8; row++) {
    for (let col = 0; col < 8; col++) {
      const x = col * 200 + (row % 2) * 100 + rng.range(-30, 30) + 50;
      const y = row * 200 + rng.range(-30, 30) + 60;
      marks += el('path', { d: SUIT_PATHS[suits[(row + col) % 4]], transform: `translate(${num(x)} ${num(y)}) rotate(${num(rng.range(-30, 30))}) scale(${num(rng.range(0.5, 0.9))})` });
    }
  }
  const defs = el('defs', {}, radialGradient('m', [[0, '#2f8bd0'], [0.6, '#1a5a9e'], [1, '#0e2f5e']], { cx: 0.5, cy: 0.4, r: 0.75 }));
  return svgDoc(1600, 1600, defs + el('rect', { width: 1600, height: 1600, fill: 'url(#m)' }) +
    el('g', { fill: '#fff', opacity: 0.07 }, marks), { preserveAspectRatio: 'xMidYMid slice' });
}

export function uiArt() {
  const out = {
    'button.svg': button(),
    'button_round.svg': buttonRound(),
    'panel.svg': panel(),
    'banner.svg': banner(),
    'coin.svg': coin(),
    'trophy.svg': trophy(),
    'pot.svg': pot(),
    'cash.svg': cash(),
    'dealer.svg': dealer(),
    'timer_ring.svg': timerRing(),
    'logo.svg': logo(),
    'menu_bg.svg': menuBackground(),
  };
  for (const [name, make] of Object.entries(ICONS)) out[name] = make();
  return out;
}
