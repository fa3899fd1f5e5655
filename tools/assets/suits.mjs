// The four suit symbols as our own outlines, drawn in a box from -50 to 50 around the origin.
// Only absolute M, L, C and Z commands, all sub-paths wound the same way, so the outlines
// work with the nonzero fill rule both in SVG and in our own rasteriser.
import { num } from './svg.mjs';

// A circle as four cubic arcs, wound clockwise on screen (y down).
function circleCubic(cx, cy, r) {
  const k = 0.5523 * r;
  const p = (x, y) => `${num(x)} ${num(y)}`;
  return `M${p(cx + r, cy)}` +
    `C${p(cx + r, cy + k)} ${p(cx + k, cy + r)} ${p(cx, cy + r)}` +
    `C${p(cx - k, cy + r)} ${p(cx - r, cy + k)} ${p(cx - r, cy)}` +
    `C${p(cx - r, cy - k)} ${p(cx - k, cy - r)} ${p(cx, cy - r)}` +
    `C${p(cx + k, cy - r)} ${p(cx + r, cy - k)} ${p(cx + r, cy)}Z`;
}

export const SUIT_PATHS = {
  H: 'M0 44C-6 36 -48 12 -48 -14C-48 -34 -33 -44 -21 -44C-10 -44 -3 -37 0 -29' +
     'C3 -37 10 -44 21 -44C33 -44 48 -34 48 -14C48 12 6 36 0 44Z',
  D: 'M0 -48C10 -30 22 -14 36 0C22 14 10 30 0 48C-10 30 -22 14 -36 0C-22 -14 -10 -30 0 -48Z',
  S: 'M0 -48C8 -34 46 -14 46 8C46 24 34 32 22 32C14 32 8 28 5 22C6 32 11 40 20 46L-20 46' +
     'C-11 40 -6 32 -5 22C-8 28 -14 32 -22 32C-34 32 -46 24 -46 8C-46 -14 -8 -34 0 -48Z',
  C: circleCubic(0, -23, 19) + circleCubic(-23, 9, 19) + circleCubic(23, 9, 19) +
     'M0 -23L23 9L-23 9Z' + 'M5 6C5 26 11 38 20 46L-20 46C-11 38 -5 26 -5 6Z',
};

export const SUITS = ['S', 'H', 'D', 'C'];
export const RED = '#d3182d';
export const BLACK = '#1c1c26';

export function suitColour(suit) {
  return suit === 'H' || suit === 'D' ? RED : BLACK;
}
