// Twelve friendly animal and robot faces on 128 x 128 tiles, one colour scheme each.
import { el, svgDoc, radialGradient } from './svg.mjs';

const INK = '#2b2630';

const circle = (cx, cy, r, fill, more = {}) => el('circle', { cx, cy, r, fill, ...more });
const ellipse = (cx, cy, rx, ry, fill, more = {}) => el('ellipse', { cx, cy, rx, ry, fill, ...more });
const path = (d, fill, more = {}) => el('path', { d, fill, ...more });

// Round shiny eyes at (64 ± dx, y).
function eyes(y, dx = 16, r = 7) {
  return [-1, 1].map((s) => circle(64 + s * dx, y, r, INK) + circle(64 + s * dx + r * 0.35, y - r * 0.35, r * 0.35, '#fff')).join('');
}

function smile(y, w = 10, col = INK) {
  return path(`M${64 - w} ${y}Q64 ${y + w * 0.9} ${64 + w} ${y}`, 'none', { stroke: col, 'stroke-width': 3.5, 'stroke-linecap': 'round' });
}

function cheeks(y, dx = 28, col = '#ff8fa3') {
  return circle(64 - dx, y, 6, col, { opacity: 0.6 }) + circle(64 + dx, y, 6, col, { opacity: 0.6 });
}

// Pointed ears; inner colour optional.
function pointyEars(outer, inner, spread = 30, top = 18) {
  return [-1, 1].map((s) => {
    const x = 64 + s * spread;
    return path(`M${x - s * 16} 52L${x + s * 4} ${top}L${x + s * 16} 58Z`, outer, { 'stroke-linejoin': 'round' }) +
      (inner ? path(`M${x - s * 8} 50L${x + s * 3} ${top + 12}L${x + s * 10} 54Z`, inner) : '');
  }).join('');
}

function roundEars(col, inner, spread = 32, y = 36, r = 15) {
  return [-1, 1].map((s) => circle(64 + s * spread, y, r, col) + (inner ? circle(64 + s * spread, y, r * 0.55, inner) : '')).join('');
}

const FACES = [
  // 0 cat
  { bg: '#ffe3b3', draw: () => pointyEars('#f28c28', '#ffc2a6') + circle(64, 70, 38, '#f28c28') +
      path('M50 36Q54 48 58 36M70 36Q74 48 78 36', 'none', { stroke: '#c96a12', 'stroke-width': 4, 'stroke-linecap': 'round' }) +
      ellipse(64, 84, 18, 13, '#fff1e0') + eyes(66) + path('M59 78L69 78L64 84Z', '#e0607e') + smile(86, 7) +
      path('M26 80L44 82M26 90L44 87M102 80L84 82M102 90L84 87', 'none', { stroke: INK, 'stroke-width': 2, 'stroke-linecap': 'round' }) },
  // 1 dog
  { bg: '#cfe8ff', draw: () => circle(64, 68, 38, '#c98b52') +
      path('M30 40Q16 48 20 82Q30 86 38 70Z', '#7a4a24') + path('M98 40Q112 48 108 82Q98 86 90 70Z', '#7a4a24') +
      ellipse(64, 86, 20, 15, '#f3dcc0') + circle(80, 58, 11, '#a86a36', { opacity: 0.6 }) + eyes(62, 15) +
      ellipse(64, 78, 8, 6, INK) + smile(88, 8) + path('M60 92Q64 104 68 92Z', '#ff6f8a') },
  // 2 bear
  { bg: '#d9f2d0', draw: () => roundEars('#8c5a3c', '#d9a27a') + circle(64, 70, 38, '#8c5a3c') +
      ellipse(64, 86, 19, 15, '#d9a27a') + eyes(64) + ellipse(64, 79, 7, 5, INK) + smile(88, 7) + cheeks(78, 26) },
  // 3 fox
  { bg: '#fff1c9', draw: () => pointyEars('#e8642a', '#fff', 30, 14) +
      path('M26 58Q30 32 64 32Q98 32 102 58Q96 96 64 106Q32 96 26 58Z', '#e8642a') +
      path('M30 66Q46 66 64 104Q82 66 98 66Q90 98 64 106Q38 98 30 66Z', '#fff7ee') +
      eyes(62, 17, 6) + ellipse(64, 96, 6, 4.5, INK) },
  // 4 owl
  { bg: '#e6ddff', draw: () => path('M30 30L44 44L84 44L98 30L100 90Q96 112 64 112Q32 112 28 90Z', '#7b5a3d') +
      ellipse(64, 92, 22, 18, '#c9a27a') +
      circle(47, 60, 15, '#fff') + circle(81, 60, 15, '#fff') + eyes(60, 17, 8) +
      path('M58 70L70 70L64 82Z', '#f5a623') +
      path('M54 88Q58 92 62 88M66 88Q70 92 74 88M58 98Q62 102 66 98M62 98', 'none', { stroke: '#7b5a3d', 'stroke-width': 2.5, 'stroke-linecap': 'round' }) },
  // 5 rabbit
  { bg: '#ffd9e4', draw: () => ellipse(48, 30, 10, 26, '#f4f1f6') + ellipse(48, 32, 5, 18, '#ffb3c6') +
      ellipse(80, 30, 10, 26, '#f4f1f6') + ellipse(80, 32, 5, 18, '#ffb3c6') +
      circle(64, 76, 34, '#f4f1f6') + eyes(70, 14, 6) + path('M60 80L68 80L64 85Z', '#ff7f9e') +
      path('M58 90Q64 94 64 86Q64 94 70 90', 'none', { stroke: INK, 'stroke-width': 3, 'stroke-linecap': 'round' }) +
      cheeks(84, 22) + el('rect', { x: 60, y: 92, width: 8, height: 7, rx: 2, fill: '#fff', stroke: '#ccc' }) },
  // 6 panda
  { bg: '#d3f0ee', draw: () => roundEars(INK, null, 30, 36, 14) + circle(64, 70, 38, '#fafafa') +
      ellipse(48, 66, 11, 14, INK, { transform: 'rotate(30 48 66)' }) + ellipse(80, 66, 11, 14, INK, { transform: 'rotate(-30 80 66)' }) +
      circle(49, 64, 4.5, '#fff') + circle(79, 64, 4.5, '#fff') + ellipse(64, 82, 7, 5, INK) + smile(90, 7) + cheeks(84, 27) },
  // 7 frog
  { bg: '#fff6cc', draw: () => circle(44, 46, 16, '#5cbf4a') + circle(84, 46, 16, '#5cbf4a') +
      ellipse(64, 78, 42, 32, '#5cbf4a') + circle(44, 44, 10, '#fff') + circle(84, 44, 10, '#fff') + eyes(45, 20, 6) +
      path('M40 82Q64 104 88 82', 'none', { stroke: '#2d6b23', 'stroke-width': 4, 'stroke-linecap': 'round' }) + cheeks(80, 32, '#ff9e80') },
  // 8 penguin
  { bg: '#cfe3ff', draw: () => path('M64 22Q104 22 104 70Q104 112 64 112Q24 112 24 70Q24 22 64 22Z', '#263245') +
      path('M64 44Q90 36 92 70Q92 106 64 106Q36 106 36 70Q38 36 64 44Z', '#fdfdfd') +
      eyes(64, 13, 6) + path('M56 74L72 74L64 84Z', '#f7a21b') + cheeks(82, 22) },
  // 9 lion
  { bg: '#ffe9d6', draw: () => {
      let mane = '';
      for (let i = 0; i < 12; i++) {
        const a = (i / 12) * Math.PI * 2;
        mane += circle(64 + Math.cos(a) * 38, 68 + Math.sin(a) * 38, 14, i % 2 ? '#c8641e' : '#e07b24');
      }
      return mane + roundEars('#f2b34a', '#e89a3a', 26, 40, 9) + circle(64, 68, 32, '#f7c25a') +
        ellipse(64, 84, 15, 11, '#fde6b0') + eyes(62, 13, 6) + path('M58 76L70 76L64 83Z', '#8b4a2b') + smile(88, 6);
    } },
  // 10 robot
  { bg: '#e2e8f0', draw: () => el('path', { d: 'M64 30V18', stroke: '#6b7a90', 'stroke-width': 4 }) + circle(64, 16, 6, '#ff5d5d') +
      el('rect', { x: 28, y: 30, width: 72, height: 70, rx: 18, fill: '#9fb3c8' }) +
      el('rect', { x: 20, y: 54, width: 10, height: 22, rx: 4, fill: '#6b7a90' }) + el('rect', { x: 98, y: 54, width: 10, height: 22, rx: 4, fill: '#6b7a90' }) +
      el('rect', { x: 38, y: 44, width: 52, height: 30, rx: 10, fill: '#1f2a3a' }) +
      circle(52, 59, 7, '#5ef2ff') + circle(76, 59, 7, '#5ef2ff') +
      el('rect', { x: 46, y: 82, width: 36, height: 8, rx: 4, fill: '#1f2a3a' }) +
      path('M52 82V90M60 82V90M68 82V90M76 82V90', 'none', { stroke: '#9fb3c8', 'stroke-width': 2 }) },
  // 11 monkey
  { bg: '#d8f5e3', draw: () => circle(26, 66, 14, '#8a5632') + circle(102, 66, 14, '#8a5632') +
      circle(26, 66, 8, '#f0c7a0') + circle(102, 66, 8, '#f0c7a0') + circle(64, 64, 36, '#8a5632') +
      path('M40 66Q40 44 56 48Q64 52 72 48Q88 44 88 66Q96 96 64 100Q32 96 40 66Z', '#f0c7a0') +
      eyes(62, 12, 6) + ellipse(60, 76, 2, 1.5, INK) + ellipse(68, 76, 2, 1.5, INK) + smile(84, 10) },
];

export function avatar(index) {
  const f = FACES[index];
  const body = el('defs', {}, radialGradient('g', [[0, '#fff', 0.55], [1, '#fff', 0]], { cx: 0.35, cy: 0.3, r: 0.8 })) +
    el('rect', { width: 128, height: 128, rx: 26, fill: f.bg }) +
    el('rect', { width: 128, height: 128, rx: 26, fill: 'url(#g)' }) + f.draw();
  return svgDoc(128, 128, body);
}

export const AVATAR_COUNT = FACES.length;

export function avatarArt() {
  const out = {};
  for (let i = 0; i < FACES.length; i++) out[`avatar_${i}.svg`] = avatar(i);
  return out;
}
