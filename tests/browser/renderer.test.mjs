// The page's renderer in Chromium, fed display diffs written by hand: what it makes of each
// field, of hidden and destroyed nodes, and what presses and typing it reports back.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, repo, shippedName, startGameServer } from './support/harness.mjs';

let server;
let browser;
let page;
const problems = [];

const ART = ['button', 'cloth_blue', 'timer_ring', 'panel', 'card_QS', 'menu_bg', 'icon_close'];
// The renderer and its reader from the sources; the style and the art as the server ships them
// (a picture's address may carry its content's hash).
const PAGE = `<!doctype html><html><head><link rel="stylesheet" href="/${shippedName('pilorin.css')}"></head>
<body><main id="stage"></main><script type="module">
import { DomRenderer } from '/web/renderer.mjs';
import { WireReader } from '/web/wire.mjs';
const shipped = ${JSON.stringify(Object.fromEntries(ART.map((n) => [`/art/${n}.svg`, `/${shippedName(`art/${n}.svg`)}`])))};
import { DiffBuilder } from '/__test__/support/diff_builder.mjs';
window.events = [];
const renderer = new DomRenderer(document.getElementById('stage'), {
  onPress: (id) => events.push(['press', id]),
  onType: (id, text) => events.push(['type', id, text]),
  artBase: '/art/',
  resolve: (file) => shipped[file] ?? file,
  ownAspect: ['menu_bg'],
});
// Applies one diff described as DiffBuilder calls: [['node', {...}], ['remove', id, gone]].
window.applyDiff = (steps) => {
  const b = new DiffBuilder();
  for (const [what, ...args] of steps) b[what](...args);
  const bytes = b.build();
  renderer.apply(new WireReader(bytes.buffer, 0, bytes.length));
  return renderer.size;
};
window.ready = true;
</script></body></html>`;

before(async () => {
  server = await startGameServer();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 400, height: 400 } });
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  await page.route(`${server.url}__test__/**`, async (route) => {
    const path = new URL(route.request().url()).pathname.replace('/__test__/', '');
    if (path === 'page.html') return route.fulfill({ contentType: 'text/html', body: PAGE });
    if (!/^support\/[a-z_]+\.mjs$/.test(path)) return route.fulfill({ status: 404 });
    const body = await readFile(join(repo, 'tests/browser', path), 'utf8');
    return route.fulfill({ contentType: 'text/javascript', body });
  });
  // The builder imports ../../../web/wire.mjs relative to itself.
  await page.route(`${server.url}web/*.mjs`, async (route) => {
    const path = new URL(route.request().url()).pathname;
    const body = await readFile(join(repo, path), 'utf8');
    return route.fulfill({ contentType: 'text/javascript', body });
  });
  await page.goto(`${server.url}__test__/page.html`);
  await page.waitForFunction(() => window.ready);
});

after(async () => {
  await browser?.close();
  await server?.close();
  assert.deepEqual(problems, []);
});

const IMAGE = 1;
const TEXT = 2;
const BUTTON = 4;
const INPUT = 8;
const apply = (steps) => page.evaluate((s) => window.applyDiff(s), steps);
const el = (id) => page.locator(`[data-id="${id}"]`);
const style = (id, sel, prop) =>
  page.evaluate(([i, s, p]) => {
    const root = document.querySelector(`[data-id="${i}"]`);
    const e = s ? root.querySelector(s) : root;
    return getComputedStyle(e)[p];
  }, [id, sel, prop]);

test('a node is placed by its matrix, drawn in order, and a button is pressed by its name', async () => {
  await apply([
    ['node', { id: 1, kinds: IMAGE, order: 0, box: [400, 400, 1, 0, 0, 1, 0, 0], alpha: 1, image: { picture: 'cloth_blue' } }],
    ['node', { id: 2, kinds: IMAGE | BUTTON, order: 2, box: [100, 50, 2, 0, 0, 2, 10, 20], alpha: 1,
               image: { picture: 'button' }, button: { interactable: true, label: 'PUT' } }],
    ['node', { id: 3, kinds: TEXT, order: 3, box: [100, 50, 2, 0, 0, 2, 10, 20], alpha: 0.5,
               text: { text: 'PUT', size: 20, bold: true } }],
  ]);
  const box = await page.getByRole('button', { name: 'PUT' }).boundingBox();
  assert.deepEqual(box, { x: 10, y: 20, width: 200, height: 100 });
  assert.equal(await style(2, null, 'zIndex'), '2');
  assert.equal(await style(3, null, 'opacity'), '0.5');
  assert.match(await style(2, '.img', 'backgroundImage'), /art\/button(\.[0-9a-f]{10})?\.svg/);
  // The caption lies over the button, yet the press reaches the button.
  await page.getByRole('button', { name: 'PUT' }).click();
  assert.deepEqual(await page.evaluate(() => events.splice(0)), [['press', 2]]);

  await apply([['node', { id: 2, button: { interactable: false, label: 'WAIT' } }]]);
  assert.equal(await page.getByRole('button', { name: 'WAIT' }).isDisabled(), true);
});

test('hidden nodes keep their element and come back; destroyed ones leave the page', async () => {
  await apply([['node', { id: 10, kinds: TEXT, order: 5, box: [50, 20, 1, 0, 0, 1, 0, 0], alpha: 1, text: { text: 'Hi' } }]]);
  await apply([['remove', 10, false]]);
  assert.equal(await el(10).isVisible(), false);
  assert.equal(await el(10).count(), 1);
  await apply([['node', { id: 10 }]]); // shown again, nothing else changed
  assert.equal(await el(10).isVisible(), true);
  assert.equal(await el(10).textContent(), 'Hi');
  await apply([['remove', 10, true]]);
  assert.equal(await el(10).count(), 0);
  await apply([['remove', 999, true], ['remove', 998, false]]); // never sent: nothing to do
});

test('tint, fill amount and plain colour rectangles', async () => {
  await apply([
    ['node', { id: 20, kinds: IMAGE, order: 6, box: [80, 80, 1, 0, 0, 1, 0, 0], alpha: 1,
               image: { picture: 'timer_ring', color: [1, 0, 0, 0.5], fill: 0.25, method: 1 } }],
    ['node', { id: 21, kinds: IMAGE, order: 7, box: [80, 80, 1, 0, 0, 1, 0, 0], alpha: 1,
               image: { picture: '', color: [0, 0, 0, 0.6] } }],
    ['node', { id: 22, kinds: IMAGE, order: 8, box: [80, 80, 1, 0, 0, 1, 0, 0], alpha: 1,
               image: { picture: 'timer_ring', fill: 0.5, method: 3 } }],
    ['node', { id: 23, kinds: IMAGE, order: 9, box: [80, 80, 1, 0, 0, 1, 0, 0], alpha: 1,
               image: { picture: '../../etc/passwd' } }],
  ]);
  assert.equal(await style(20, '.img', 'backgroundBlendMode'), 'multiply');
  assert.equal(await style(20, '.img', 'backgroundColor'), 'rgb(255, 0, 0)');
  assert.equal(await style(20, '.img', 'opacity'), '0.5');
  assert.equal(await style(20, '.img', 'clipPath'), 'inset(0px 75% 0px 0px)');
  assert.equal(await style(21, '.img', 'backgroundColor'), 'rgb(0, 0, 0)');
  assert.equal(await style(21, '.img', 'backgroundImage'), 'none');
  assert.match(await style(22, '.img', 'clipPath'), /^polygon\(50% 50%, 50% -50%, .*50% 150%\)$/);
  assert.equal(await style(23, '.img', 'backgroundImage'), 'none', 'a picture name is never a path');
  // An image at its defaults is not sent field by field, yet is a white box.
  await apply([['node', { id: 24, kinds: IMAGE, order: 10, box: [10, 10, 1, 0, 0, 1, 0, 0], alpha: 1 }]]);
  assert.equal(await style(24, '.img', 'backgroundColor'), 'rgb(255, 255, 255)');

  await apply([['node', { id: 20, image: { picture: 'timer_ring', fill: 1, method: 1 } }]]);
  assert.equal(await style(20, '.img', 'clipPath'), 'none');
  assert.equal(await style(20, '.img', 'backgroundBlendMode'), 'normal');
});

test('a picture fills its box unless asked to keep its shape or its art says otherwise', async () => {
  const box = [120, 40, 1, 0, 0, 1, 0, 0];
  await apply([
    ['node', { id: 60, kinds: IMAGE, order: 50, box, alpha: 1, image: { picture: 'panel' } }],
    ['node', { id: 61, kinds: IMAGE, order: 51, box, alpha: 1, image: { picture: 'card_QS', preserve: true } }],
    ['node', { id: 62, kinds: IMAGE, order: 52, box, alpha: 1, image: { picture: 'menu_bg' } }],
  ]);
  assert.match(await style(60, '.img', 'backgroundImage'), /panel(\.[0-9a-f]{10})?\.svg#svgView\(preserveAspectRatio\(none\)\)/);
  assert.equal(await style(60, '.img', 'backgroundSize'), '100% 100%');
  assert.match(await style(61, '.img', 'backgroundImage'), /card_QS(\.[0-9a-f]{10})?\.svg"\)$/);
  assert.equal(await style(61, '.img', 'backgroundSize'), 'contain');
  assert.match(await style(62, '.img', 'backgroundImage'), /menu_bg(\.[0-9a-f]{10})?\.svg"\)$/);
});

test('a small button takes presses over a 44 px area', async () => {
  await apply([['node', { id: 30, kinds: IMAGE | BUTTON, order: 20, box: [20, 20, 1, 0, 0, 1, 300, 300], alpha: 1,
                          image: { picture: 'icon_close' }, button: { interactable: true, label: 'Close' } }]]);
  // 10 px right of the drawn box is still the button.
  await page.mouse.click(300 + 20 + 10, 310);
  assert.deepEqual(await page.evaluate(() => events.splice(0)), [['press', 30]]);
});

test('a text field reports typing and keeps the caret when the game echoes it', async () => {
  await apply([['node', { id: 40, kinds: INPUT, order: 30, box: [200, 40, 1, 0, 0, 1, 100, 100], alpha: 1,
                          input: { text: '', placeholder: 'Your name', limit: 12 } }]]);
  const field = page.getByRole('textbox', { name: 'Your name' });
  assert.equal(await field.getAttribute('maxlength'), '12');
  await field.fill('Ann');
  assert.deepEqual(await page.evaluate(() => events.splice(0)), [['type', 40, 'Ann']]);
  await field.press('ArrowLeft');
  await apply([['node', { id: 40, input: { text: 'Ann', placeholder: 'Your name', limit: 12 } }]]);
  assert.equal(await field.evaluate((e) => e.selectionStart), 2, 'the echo did not move the caret');
  await apply([['node', { id: 40, input: { text: 'Bo', placeholder: 'Your name', limit: 12 } }]]);
  assert.equal(await field.inputValue(), 'Bo');
  assert.equal(parseFloat(await style(40, 'input', 'fontSize')) >= 16, true, 'no zoom on focus in phones');
  assert.equal(await field.getAttribute('inputmode'), 'text');
  await apply([['node', { id: 40, input: { text: '', placeholder: 'Your name', limit: 5, numeric: true } }]]);
  assert.equal(await field.getAttribute('inputmode'), 'numeric', 'a number field brings the number pad');
});

test('a node that becomes a button turns into a real button and keeps what it showed', async () => {
  await apply([['node', { id: 50, kinds: IMAGE | TEXT, order: 40, box: [90, 40, 1, 0, 0, 1, 0, 300], alpha: 1,
                          image: { picture: 'button' }, text: { text: 'Later' } }]]);
  await apply([['node', { id: 50, kinds: IMAGE | TEXT | BUTTON, button: { interactable: true, label: 'Later' } }]]);
  const b = page.getByRole('button', { name: 'Later' });
  assert.equal(await b.textContent(), 'Later');
  assert.match(await style(50, '.img', 'backgroundImage'), /button(\.[0-9a-f]{10})?\.svg/);
  await b.click();
  assert.deepEqual(await page.evaluate(() => events.splice(0)), [['press', 50]]);
  assert.equal(await page.locator('[data-id="50"]').count(), 1);
});

test('a looping fade plays on the element by itself, its own opacity folded in; a scale on what it shows', async () => {
  const pulse = { kind: 3, phase: 0.3, steps: [
    { seconds: 0.6, from: [1, 0], to: [0.6, 0], easeOut: true },
    { seconds: 0.6, from: [0.6, 0], to: [1, 0], easeOut: true },
  ] };
  await apply([['node', { id: 70, kinds: IMAGE, order: 70, box: [40, 40, 1, 0, 0, 1, 10, 10], alpha: 0.5, image: { picture: 'button' }, loop: pulse }]]);
  const look = () => page.evaluate(() => {
    const e = document.querySelector('[data-id="70"]');
    const sheet = document.getElementById('loops')?.textContent ?? '';
    return { name: e.style.animationName, duration: e.style.animationDuration, count: e.style.animationIterationCount,
             delay: e.style.animationDelay, sheet, img: e.querySelector('.img').style.animationName };
  });
  const on = await look();
  assert.match(on.name, /^loop\d+$/);
  assert.equal(on.duration, '1.2s');
  assert.equal(on.count, 'infinite');
  assert.ok(parseFloat(on.delay) <= -0.3, `starts where the game is in it (${on.delay})`);
  assert.ok(on.sheet.includes(`@keyframes ${on.name}`));
  assert.ok(on.sheet.includes('opacity:0.3'), 'the low point times the node\'s own opacity');
  assert.equal(on.img, '');
  // The page's animation is running: the computed opacity moves without any diff.
  const samples = [];
  for (let i = 0; i < 6; i++) {
    samples.push(await page.evaluate(() => getComputedStyle(document.querySelector('[data-id="70"]')).opacity));
    await page.waitForTimeout(110);
  }
  assert.ok(new Set(samples).size > 2, `opacity over time: ${samples}`);
  await apply([['node', { id: 70, loop: { kind: 0 } }]]);
  const off = await look();
  assert.equal(off.name, '');
  assert.equal(await style(70, null, 'opacity'), '0.5', 'back to its own opacity');

  await apply([['node', { id: 71, kinds: TEXT, order: 71, box: [60, 20, 1, 0, 0, 1, 60, 10], text: { text: 'GO' },
    loop: { kind: 2, pivot: [0, 1], steps: [{ seconds: 0.5, from: [1, 1], to: [1.2, 1.2] }, { seconds: 0.5, from: [1.2, 1.2], to: [1, 1] }] } }]]);
  const beat = await page.evaluate(() => {
    const t = document.querySelector('[data-id="71"] .t');
    return { name: t.style.animationName, origin: t.style.transformOrigin, own: document.querySelector('[data-id="71"]').style.animationName };
  });
  assert.match(beat.name, /^loop\d+$/);
  assert.equal(beat.origin, '0% 100%');
  assert.equal(beat.own, '', 'the element keeps its matrix');
});
