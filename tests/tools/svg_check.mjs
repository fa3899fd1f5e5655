// A small, strict reader for the SVG we generate: checks that tags balance, attributes are
// quoted and unique, text holds no stray markup, and builds a tree for the tests to query.

const NAME = /^[A-Za-z_][\w:.-]*$/;

export function parseSvg(text) {
  const src = text.replace(/^<\?xml[^>]*\?>\s*/, '');
  const root = { name: '#root', attrs: {}, children: [], parent: null, text: '' };
  let node = root, pos = 0;
  const fail = (msg) => { throw new Error(`${msg} at offset ${pos}`); };
  const checkText = (s) => {
    if (s.includes('>')) fail('stray ">" in text');
    for (const m of s.matchAll(/&([^;\s]*);?/g)) {
      if (!/^&(amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);$/.test(m[0])) fail(`bad entity "${m[0]}"`);
    }
  };
  while (pos < src.length) {
    const lt = src.indexOf('<', pos);
    const chunk = lt < 0 ? src.slice(pos) : src.slice(pos, lt);
    checkText(chunk);
    node.text += chunk;
    if (lt < 0) break;
    pos = lt;
    if (src.startsWith('<!--', pos)) {
      const end = src.indexOf('-->', pos);
      if (end < 0) fail('unclosed comment');
      pos = end + 3;
      continue;
    }
    const gt = src.indexOf('>', pos);
    if (gt < 0) fail('unclosed tag');
    const tag = src.slice(pos + 1, gt);
    if (tag.includes('<')) fail('"<" inside a tag');
    if (tag.startsWith('/')) {
      const name = tag.slice(1).trim();
      if (node === root) fail(`closing </${name}> without an open tag`);
      if (node.name !== name) fail(`</${name}> closes <${node.name}>`);
      node = node.parent;
    } else {
      const selfClosing = tag.endsWith('/');
      const body = selfClosing ? tag.slice(0, -1) : tag;
      const m = body.match(/^([^\s]+)([\s\S]*)$/);
      if (!m || !NAME.test(m[1])) fail(`bad tag name in <${tag}>`);
      const attrs = {};
      let rest = m[2];
      const attrRe = /^\s+([^\s=]+)="([^"<]*)"/;
      for (let a = attrRe.exec(rest); a; a = attrRe.exec(rest)) {
        if (!NAME.test(a[1])) fail(`bad attribute name "${a[1]}"`);
        if (a[1] in attrs) fail(`duplicate attribute "${a[1]}"`);
        checkText(a[2]);
        attrs[a[1]] = a[2];
        rest = rest.slice(a[0].length);
      }
      if (rest.trim() !== '') fail(`unparsed attribute text "${rest.trim()}" in <${m[1]}>`);
      const child = { name: m[1], attrs, children: [], parent: node, text: '' };
      node.children.push(child);
      if (!selfClosing) node = child;
    }
    pos = gt + 1;
  }
  if (node !== root) fail(`<${node.name}> is never closed`);
  const elements = root.children;
  if (elements.length !== 1 || elements[0].name !== 'svg') throw new Error('the document must have exactly one <svg> root');
  if (root.text.trim() !== '') throw new Error('text outside the root element');
  return elements[0];
}

export function* walk(node) {
  yield node;
  for (const c of node.children) yield* walk(c);
}

// Every "#id" that the document refers to (href, url(#...)) must be defined in it.
export function danglingReferences(svg) {
  const ids = new Set();
  const refs = [];
  for (const n of walk(svg)) {
    if (n.attrs.id) ids.add(n.attrs.id);
    for (const [k, v] of Object.entries(n.attrs)) {
      if (k === 'href' || k === 'xlink:href') refs.push(v.replace(/^#/, ''));
      for (const m of v.matchAll(/url\(#([^)]+)\)/g)) refs.push(m[1]);
    }
  }
  return refs.filter((r) => !ids.has(r));
}

export function viewBox(svg) {
  const parts = (svg.attrs.viewBox || '').trim().split(/[\s,]+/).map(Number);
  if (parts.length !== 4 || parts.some((v) => !Number.isFinite(v)) || parts[2] <= 0 || parts[3] <= 0) return null;
  return { x: parts[0], y: parts[1], w: parts[2], h: parts[3] };
}

// The fill that applies to a node: its own or the nearest ancestor's.
export function inheritedAttr(node, name) {
  for (let n = node; n; n = n.parent) if (n.attrs && name in n.attrs) return n.attrs[name];
  return undefined;
}
