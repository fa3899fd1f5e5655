// A tiny vector rasteriser for the app icons: outlines are flattened to polygons, filled with
// the nonzero rule, and antialiased by exact horizontal coverage over 4 sub-rows per pixel.

const CURVE_STEPS = 16;

// SVG path data (M L H V C Q Z, absolute or relative) to a list of polygons [[x, y], ...].
export function parsePath(d) {
  const tokens = d.match(/[MLHVCQZmlhvcqz]|-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/g) || [];
  const polys = [];
  let poly = null, cx = 0, cy = 0, sx = 0, sy = 0, cmd = '', i = 0;
  const nextNum = () => {
    const v = Number(tokens[i++]);
    if (!Number.isFinite(v)) throw new Error(`bad number in path: ${d}`);
    return v;
  };
  const lineTo = (x, y) => { poly.push([x, y]); cx = x; cy = y; };
  while (i < tokens.length) {
    if (/[A-Za-z]/.test(tokens[i])) cmd = tokens[i++];
    const rel = cmd === cmd.toLowerCase();
    const ox = rel ? cx : 0, oy = rel ? cy : 0;
    switch (cmd.toUpperCase()) {
      case 'M': {
        const x = ox + nextNum(), y = oy + nextNum();
        poly = [[x, y]]; polys.push(poly);
        cx = sx = x; cy = sy = y;
        cmd = rel ? 'l' : 'L';
        break;
      }
      case 'L': lineTo(ox + nextNum(), oy + nextNum()); break;
      case 'H': lineTo(ox + nextNum(), cy); break;
      case 'V': lineTo(cx, oy + nextNum()); break;
      case 'C': {
        const x1 = ox + nextNum(), y1 = oy + nextNum(), x2 = ox + nextNum(), y2 = oy + nextNum();
        const x = ox + nextNum(), y = oy + nextNum();
        const x0 = cx, y0 = cy;
        for (let k = 1; k <= CURVE_STEPS; k++) {
          const t = k / CURVE_STEPS, u = 1 - t;
          lineTo(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x,
                 u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y);
        }
        break;
      }
      case 'Q': {
        const x1 = ox + nextNum(), y1 = oy + nextNum(), x = ox + nextNum(), y = oy + nextNum();
        const x0 = cx, y0 = cy;
        for (let k = 1; k <= CURVE_STEPS; k++) {
          const t = k / CURVE_STEPS, u = 1 - t;
          lineTo(u * u * x0 + 2 * u * t * x1 + t * t * x, u * u * y0 + 2 * u * t * y1 + t * t * y);
        }
        break;
      }
      case 'Z': cx = sx; cy = sy; cmd = ''; break;
      default: throw new Error(`unsupported path command "${cmd}"`);
    }
    if (cmd === '' && i < tokens.length && !/[A-Za-z]/.test(tokens[i])) throw new Error(`stray number in path: ${d}`);
  }
  return polys;
}

// A rounded rectangle polygon centred on the origin.
export function roundRect(w, h, r, steps = 10) {
  const pts = [];
  const corner = (cx, cy, a0) => {
    for (let k = 0; k <= steps; k++) {
      const a = a0 + (k / steps) * (Math.PI / 2);
      pts.push([cx + Math.cos(a) * r, cy + Math.sin(a) * r]);
    }
  };
  corner(w / 2 - r, h / 2 - r, 0);
  corner(-w / 2 + r, h / 2 - r, Math.PI / 2);
  corner(-w / 2 + r, -h / 2 + r, Math.PI);
  corner(w / 2 - r, -h / 2 + r, Math.PI * 1.5);
  return [pts];
}

// Scale, rotate (degrees) and move polygons, in that order.
export function transform(polys, { scale = 1, rotate = 0, x = 0, y = 0 }) {
  const c = Math.cos((rotate * Math.PI) / 180), s = Math.sin((rotate * Math.PI) / 180);
  return polys.map((p) => p.map(([px, py]) => {
    const ax = px * scale, ay = py * scale;
    return [ax * c - ay * s + x, ax * s + ay * c + y];
  }));
}

const SUB = 4;

// Coverage (0..1) of each pixel of a w x h grid by the polygons, nonzero rule.
export function coverage(polys, w, h) {
  const cov = new Float32Array(w * h);
  const edges = [];
  for (const p of polys) {
    for (let k = 0; k < p.length; k++) {
      const [x0, y0] = p[k], [x1, y1] = p[(k + 1) % p.length];
      if (y0 !== y1) edges.push([x0, y0, x1, y1]);
    }
  }
  const hits = [];
  for (let sy = 0; sy < h * SUB; sy++) {
    const y = (sy + 0.5) / SUB;
    hits.length = 0;
    for (const [x0, y0, x1, y1] of edges) {
      if ((y0 <= y && y < y1) || (y1 <= y && y < y0)) {
        hits.push([x0 + ((y - y0) / (y1 - y0)) * (x1 - x0), y1 > y0 ? 1 : -1]);
      }
    }
    if (hits.length === 0) continue;
    hits.sort((a, b) => a[0] - b[0]);
    const row = Math.floor(sy / SUB) * w;
    let wind = 0;
    for (let k = 0; k < hits.length - 1; k++) {
      wind += hits[k][1];
      if (wind !== 0) addSpan(cov, row, w, hits[k][0], hits[k + 1][0]);
    }
  }
  return cov;
}

function addSpan(cov, row, w, xa, xb) {
  xa = Math.max(0, xa); xb = Math.min(w, xb);
  if (xb <= xa) return;
  const ia = Math.floor(xa), ib = Math.floor(xb);
  const weight = 1 / SUB;
  if (ia === ib) { cov[row + ia] += (xb - xa) * weight; return; }
  cov[row + ia] += (ia + 1 - xa) * weight;
  for (let i = ia + 1; i < ib; i++) cov[row + i] += weight;
  if (ib < w) cov[row + ib] += (xb - ib) * weight;
}

// An RGBA canvas of floats (0..1), painted with "over".
export class Canvas {
  constructor(w, h) {
    this.w = w; this.h = h;
    this.px = new Float32Array(w * h * 4);
  }

  // colour: [r, g, b, a] or a function (x, y) => [r, g, b, a], components 0..1.
  fill(polys, colour) {
    const cov = coverage(polys, this.w, this.h);
    const f = typeof colour === 'function' ? colour : () => colour;
    for (let y = 0, i = 0; y < this.h; y++) {
      for (let x = 0; x < this.w; x++, i++) {
        const c = Math.min(1, cov[i]);
        if (c <= 0) continue;
        const [r, g, b, a] = f(x + 0.5, y + 0.5);
        const sa = a * c, k = i * 4, da = this.px[k + 3];
        const oa = sa + da * (1 - sa);
        for (let ch = 0; ch < 3; ch++) {
          const s = [r, g, b][ch];
          this.px[k + ch] = oa > 0 ? (s * sa + this.px[k + ch] * da * (1 - sa)) / oa : 0;
        }
        this.px[k + 3] = oa;
      }
    }
  }

  toRgba8() {
    const out = Buffer.alloc(this.w * this.h * 4);
    for (let k = 0; k < out.length; k++) out[k] = Math.round(Math.min(1, Math.max(0, this.px[k])) * 255);
    return out;
  }
}

// "#rrggbb" to [r, g, b, a].
export function hex(c, a = 1) {
  const v = parseInt(c.slice(1), 16);
  return [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255, a];
}

export function mix(c0, c1, t) {
  return c0.map((v, k) => v + (c1[k] - v) * t);
}
