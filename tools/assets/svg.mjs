// Helpers for writing compact SVG text by hand.

// A number with at most two decimals and no trailing zeros ("12", "3.5", "-0.25").
export function num(v) {
  const r = Math.round(v * 100) / 100;
  return Object.is(r, -0) ? '0' : String(r);
}

// Attributes from an object, skipping undefined values; numbers are compacted.
export function attrs(obj) {
  let s = '';
  for (const [k, v] of Object.entries(obj)) {
    if (v === undefined || v === null) continue;
    s += ` ${k}="${typeof v === 'number' ? num(v) : escapeXml(String(v))}"`;
  }
  return s;
}

export function el(name, a = {}, body = null) {
  return body === null ? `<${name}${attrs(a)}/>` : `<${name}${attrs(a)}>${body}</${name}>`;
}

export function escapeXml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A whole document. `extra` carries root attributes such as preserveAspectRatio.
export function svgDoc(w, h, body, extra = {}) {
  return `<svg xmlns="http://www.w3.org/2000/svg"${attrs({ viewBox: `0 0 ${w} ${h}`, width: w, height: h, ...extra })}>${body}</svg>\n`;
}

export const FONT = 'system-ui, sans-serif';

// A closed rounded-rectangle path, for frames cut out with the even-odd rule.
export function roundRectPath(x, y, w, h, r) {
  const n = num;
  return `M${n(x + r)} ${n(y)}H${n(x + w - r)}A${n(r)} ${n(r)} 0 0 1 ${n(x + w)} ${n(y + r)}` +
    `V${n(y + h - r)}A${n(r)} ${n(r)} 0 0 1 ${n(x + w - r)} ${n(y + h)}H${n(x + r)}` +
    `A${n(r)} ${n(r)} 0 0 1 ${n(x)} ${n(y + h - r)}V${n(y + r)}A${n(r)} ${n(r)} 0 0 1 ${n(x + r)} ${n(y)}Z`;
}

// A circle as a path (two arcs), so several can share one path element.
export function circlePath(cx, cy, r) {
  const n = num;
  return `M${n(cx - r)} ${n(cy)}a${n(r)} ${n(r)} 0 1 0 ${n(2 * r)} 0a${n(r)} ${n(r)} 0 1 0 ${n(-2 * r)} 0Z`;
}

// Linear gradient definition; stops are [offset, colour] or [offset, colour, opacity].
export function linearGradient(id, stops, x1 = 0, y1 = 0, x2 = 0, y2 = 1, extra = {}) {
  return el('linearGradient', { id, x1, y1, x2, y2, ...extra }, stopsOf(stops));
}

export function radialGradient(id, stops, extra = {}) {
  return el('radialGradient', { id, ...extra }, stopsOf(stops));
}

function stopsOf(stops) {
  return stops.map(([o, c, op]) => el('stop', { offset: o, 'stop-color': c, 'stop-opacity': op })).join('');
}
