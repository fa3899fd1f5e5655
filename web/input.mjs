// Keys and pointer to the game: Escape is the back key, the arrows are the arrow keys, and the
// pointer's position and button go in stage coordinates (CSS px).

const KEYS = new Map([
  ['Escape', 0],
  ['ArrowLeft', 1],
  ['ArrowRight', 2],
  ['ArrowUp', 3],
  ['ArrowDown', 4],
]);

export function connectInput(stage, { key, pointer, firstGesture }) {
  const held = new Set();
  let gestured = false;
  const gesture = () => {
    if (gestured) return;
    gestured = true;
    firstGesture();
  };

  window.addEventListener('keydown', (event) => {
    gesture();
    const code = KEYS.get(event.key);
    if (code === undefined) return;
    // Arrows move the caret inside a text field; leave them to it.
    if (code !== 0 && event.target instanceof HTMLInputElement) return;
    event.preventDefault();
    if (held.has(code)) return;
    held.add(code);
    key(code, true);
  });
  window.addEventListener('keyup', (event) => {
    const code = KEYS.get(event.key);
    if (code === undefined || !held.has(code)) return;
    held.delete(code);
    key(code, false);
  });
  // A key held while the page loses focus never reports its release.
  window.addEventListener('blur', () => {
    for (const code of held) key(code, false);
    held.clear();
  });

  let down = false;
  const report = (event) => {
    const r = stage.getBoundingClientRect();
    pointer(event.clientX - r.left, event.clientY - r.top, down);
  };
  stage.addEventListener('pointerdown', (event) => {
    gesture();
    down = true;
    report(event);
  });
  stage.addEventListener('pointermove', report);
  for (const type of ['pointerup', 'pointercancel']) {
    stage.addEventListener(type, (event) => {
      down = false;
      report(event);
    });
  }
  // Some browsers unlock audio only on the end of a touch.
  stage.addEventListener('touchend', gesture, { passive: true });
}
