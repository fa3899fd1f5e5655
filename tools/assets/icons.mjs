// App icons: a green felt tile with two cards, the front one showing a heart.
import { Canvas, parsePath, roundRect, transform, hex, mix } from './raster.mjs';
import { encodePng } from './png.mjs';
import { SUIT_PATHS, RED } from './suits.mjs';

// Draws the icon at `size` pixels. `maskable`: full-bleed background with the motif kept
// inside the central safe circle (80% of the size).
export function drawIcon(size, maskable) {
  const cv = new Canvas(size, size);
  const u = size / 512;
  const top = hex('#38b265'), bottom = hex('#0f5a2e');
  const felt = (x, y) => mix(top, bottom, y / size);
  if (maskable) cv.fill([[[0, 0], [size, 0], [size, size], [0, size]]], felt);
  else cv.fill(transform(roundRect(512, 512, 112), { scale: u, x: size / 2, y: size / 2 }), felt);

  const k = maskable ? 0.78 : 1; // motif scale
  const at = (dx, dy) => ({ x: size / 2 + dx * u * k, y: size / 2 + dy * u * k });
  const card = roundRect(220, 308, 26);
  const place = (polys, dx, dy, rot, s = 1) => transform(polys, { scale: u * k * s, rotate: rot, ...at(dx, dy) });

  cv.fill(place(card, -44, 16, -14), hex('#000000', 0.25));
  cv.fill(place(card, -52, 2, -14), hex('#fffdf8'));
  cv.fill(place(roundRect(184, 272, 16), -52, 2, -14), hex('#1f4e9c'));
  cv.fill(place(roundRect(150, 238, 10), -52, 2, -14), hex('#2b63bf'));

  cv.fill(place(card, 64, 24, 10), hex('#000000', 0.25));
  cv.fill(place(card, 56, 10, 10), hex('#fffdf8'));
  cv.fill(transform(parsePath(SUIT_PATHS.H), { scale: u * k * 1.5, rotate: 10, ...at(56, 14) }), hex(RED));
  return cv;
}

export function iconFiles() {
  const out = {};
  // icon-32 is the page's favicon: a tab shows it small, and the 192 px picture would take
  // ten times its bytes from the first screen's download.
  for (const [name, size, maskable] of [['icon-32.png', 32, false], ['icon-192.png', 192, false], ['icon-512.png', 512, false], ['icon-maskable-512.png', 512, true]]) {
    out[name] = encodePng(size, size, drawIcon(size, maskable).toRgba8());
  }
  return out;
}
