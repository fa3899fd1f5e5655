// Mirrors the game's display list as DOM elements: one absolutely positioned element per node,
// placed by the CSS matrix the game computed, changed only where the game says it changed.
// No game logic here: what a node shows, where and when is the game's decision.

import { Field, Kind, LoopKind } from './wire.mjs';

const PICTURE_NAME = /^[A-Za-z0-9_-]{1,64}$/;
const MIN_TARGET = 44; // CSS px: the smallest comfortable touch target
const FILL_HORIZONTAL = 1;
const FILL_VERTICAL = 2;
const FILL_RADIAL = 3;
const ALIGN = ['center', 'left', 'right'];
const JUSTIFY = ['center', 'flex-start', 'flex-end'];

function rgba(c, alpha = c[3]) {
  const ch = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  return `rgba(${ch(c[0])},${ch(c[1])},${ch(c[2])},${Math.min(1, Math.max(0, alpha))})`;
}

function isWhite(c) {
  return c[0] >= 1 && c[1] >= 1 && c[2] >= 1;
}

// The part of a picture a fill amount shows, as a clip path; '' for all of it.
function fillClip(method, amount) {
  if (method === 0 || amount >= 1) return '';
  const f = Math.max(0, amount);
  const hidden = ((1 - f) * 100).toFixed(2);
  if (method === FILL_HORIZONTAL) return `inset(0 ${hidden}% 0 0)`;
  if (method === FILL_VERTICAL) return `inset(${hidden}% 0 0 0)`;
  if (method === FILL_RADIAL) {
    if (f <= 0) return 'inset(50%)';
    // A pie from twelve o'clock clockwise; the rim lies outside the box so corners are covered.
    const points = ['50% 50%'];
    const end = f * 2 * Math.PI;
    for (let a = 0; ; a += Math.PI / 4) {
      const t = Math.min(a, end);
      points.push(`${(50 + 100 * Math.sin(t)).toFixed(2)}% ${(50 - 100 * Math.cos(t)).toFixed(2)}%`);
      if (t >= end) break;
    }
    return `polygon(${points.join(',')})`;
  }
  return '';
}

// The game's ease-out (1 - (1 - t)^2) is this Bézier exactly.
const EASE_OUT = 'cubic-bezier(0.33333,0.66667,0.66667,1)';

// How often a looping fade changes its opacity.
export const FADE_STEPS_PER_SECOND = 15;

// The @keyframes of looping animations, made once per distinct loop in a style sheet of the page.
class LoopSheet {
  constructor() {
    this.names = new Map();
    this.style = null;
  }

  // A loop's keyframes: kind, its steps, and for a fade the node's own opacity it multiplies.
  name(kind, steps, alpha) {
    const key = JSON.stringify([kind, steps, alpha]);
    let name = this.names.get(key);
    if (name) return name;
    name = `loop${this.names.size + 1}`;
    this.names.set(key, name);
    const period = steps.reduce((sum, s) => sum + s.seconds, 0) || 1;
    const value = (v) => (kind === LoopKind.Fade ? `opacity:${Math.max(0, Math.min(1, v[0] * alpha))}` : `scale:${v[0]} ${v[1]}`);
    const percent = (t) => Math.min(100, (t / period) * 100).toFixed(4);
    const frames = [];
    let at = 0;
    for (const s of steps) {
      if (kind === LoopKind.Fade) {
        // A fade holds each of its values for a step of its own: the compositor then draws a new
        // frame FADE_STEPS_PER_SECOND times a second, not on every screen frame, and a pulse of
        // light looks the same.
        const n = Math.max(1, Math.round(s.seconds * FADE_STEPS_PER_SECOND));
        for (let i = 0; i < n; i++) {
          const t = i / n;
          const k = s.easeOut ? 1 - (1 - t) * (1 - t) : t;
          const v = [s.from[0] + (s.to[0] - s.from[0]) * k];
          frames.push(`${percent(at + s.seconds * t)}%{${value(v)};animation-timing-function:step-end}`);
        }
        at += s.seconds;
        frames.push(`${percent(at)}%{${value(s.to)}}`);
        continue;
      }
      frames.push(`${percent(at)}%{${value(s.from)};animation-timing-function:${s.easeOut ? EASE_OUT : 'linear'}}`);
      at += s.seconds;
      frames.push(`${Math.min(100, (at / period) * 100 - 0.0001).toFixed(4)}%{${value(s.to)}}`);
    }
    if (!this.style) {
      this.style = document.createElement('style');
      this.style.id = 'loops';
      document.head.append(this.style);
    }
    this.style.append(`@keyframes ${name}{${frames.join('')}}\n`);
    return name;
  }
}

class NodeView {
  constructor(id, kinds, renderer) {
    this.id = id;
    this.kinds = kinds;
    this.renderer = renderer;
    const isButton = (kinds & Kind.Button) !== 0;
    const el = document.createElement(isButton ? 'button' : 'div');
    el.className = isButton ? 'n btn' : 'n';
    if (isButton) {
      el.type = 'button';
      el.addEventListener('click', (event) => {
        event.preventDefault();
        renderer.onPress(this.id);
      });
    }
    el.dataset.id = String(id);
    this.el = el;
    this.img = null;
    this.textEl = null;
    this.input = null;
    this.video = null;
    this.width = 0;
    this.height = 0;
    this.matrix = [1, 0, 0, 1, 0, 0];
    this.image = { picture: '', color: [1, 1, 1, 1], fill: 1, method: 0, preserve: false };
    this.hidden = false;
    this.alpha = 1;
    this.loop = null; // { kind, phase, pivot, steps, started } of a looping animation
  }

  setAlpha(a) {
    this.alpha = a;
    this.el.style.opacity = a >= 1 ? '' : String(Math.max(0, a));
    if (this.loop && this.loop.kind === LoopKind.Fade) this.playLoop();
  }

  // A looping fade or scale plays on the compositor, from where the game is in it now: a
  // fade on the element (its own opacity folded in), a scale on what it shows, about the pivot.
  setLoop(loop) {
    this.loop = loop;
    if (loop) loop.started = performance.now() / 1000 - loop.phase;
    this.playLoop();
  }

  playLoop() {
    const loop = this.loop;
    const parts = [this.img, this.textEl].filter(Boolean);
    let animation = '';
    const period = loop ? loop.steps.reduce((sum, s) => sum + s.seconds, 0) : 0;
    if (period > 0) {
      const name = this.renderer.loops.name(loop.kind, loop.steps, loop.kind === LoopKind.Fade ? this.alpha : 1);
      const into = (performance.now() / 1000 - loop.started) % period;
      animation = `${name} ${period}s linear ${-into}s infinite`;
    }
    const fade = loop && loop.kind === LoopKind.Fade;
    this.el.style.animation = fade ? animation : '';
    for (const part of parts) {
      part.style.animation = fade ? '' : animation;
      part.style.transformOrigin = loop && !fade ? `${loop.pivot[0] * 100}% ${loop.pivot[1] * 100}%` : '';
    }
  }

  // Elements are made when a node first needs them and kept while it exists.
  imageElement() {
    if (!this.img) {
      this.img = document.createElement('i');
      this.img.className = 'img';
      this.el.prepend(this.img);
      if (this.loop) this.playLoop();
    }
    return this.img;
  }

  textElement() {
    if (!this.textEl) {
      this.textEl = document.createElement('span');
      this.textEl.className = 't';
      this.el.append(this.textEl);
      if (this.loop) this.playLoop();
    }
    return this.textEl;
  }

  inputElement() {
    if (!this.input) {
      const input = document.createElement('input');
      input.type = 'text';
      input.className = 'field';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.enterKeyHint = 'done';
      input.addEventListener('input', () => this.renderer.onType(this.id, input.value));
      input.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        this.renderer.onSubmit(this.id);
        input.blur();
      });
      this.input = input;
      this.el.append(input);
    }
    return this.input;
  }

  videoElement() {
    if (!this.video) {
      this.video = document.createElement('div');
      this.video.className = 'video';
      this.el.append(this.video);
    }
    return this.video;
  }

  setKinds(kinds) {
    this.kinds = kinds;
    // An image left at its defaults (no picture, white) is never sent, yet draws a white box.
    if (kinds & Kind.Image && !this.img) {
      const { picture, color, fill, method, preserve } = this.image;
      this.setImage(picture, color, fill, method, preserve);
    }
    if (this.img) this.img.hidden = (kinds & Kind.Image) === 0;
    if (this.textEl) this.textEl.hidden = (kinds & Kind.Text) === 0;
    if (this.input) this.input.hidden = (kinds & Kind.Input) === 0;
    if (this.video) this.video.hidden = (kinds & Kind.Video) === 0;
    this.el.classList.toggle('pass', (kinds & Kind.PassThrough) !== 0);
  }

  setBox(w, h, m) {
    this.width = w;
    this.height = h;
    this.matrix = m;
    const s = this.el.style;
    s.width = `${w}px`;
    s.height = `${h}px`;
    s.transform = `matrix(${m[0]},${m[1]},${m[2]},${m[3]},${m[4]},${m[5]})`;
    if (this.input) this.fitInputFont();
    if (this.kinds & Kind.Button) this.fitTouchTarget();
  }

  // A small button gets an invisible margin that takes presses, up to MIN_TARGET on screen.
  fitTouchTarget() {
    const m = this.matrix;
    const sx = Math.hypot(m[0], m[1]) || 1;
    const sy = Math.hypot(m[2], m[3]) || 1;
    const padX = Math.max(0, (MIN_TARGET / sx - this.width) / 2);
    const padY = Math.max(0, (MIN_TARGET / sy - this.height) / 2);
    this.el.style.setProperty('--pad-x', `${padX}px`);
    this.el.style.setProperty('--pad-y', `${padY}px`);
  }

  fitInputFont() {
    // 16 px at least: phones zoom into smaller fields when they get focus.
    this.input.style.fontSize = `${Math.max(16, Math.round(this.height * 0.42))}px`;
  }

  setImage(picture, color, fill, method, preserve) {
    this.image = { picture, color, fill, method, preserve };
    const img = this.imageElement();
    img.dataset.picture = picture;
    img.hidden = (this.kinds & Kind.Image) === 0;
    const s = img.style;
    const url = picture && PICTURE_NAME.test(picture) ? `url("${this.renderer.artUrl(picture, preserve)}")` : '';
    if (!url) {
      // No picture: a plain rectangle in the image's colour.
      s.backgroundImage = '';
      s.maskImage = s.webkitMaskImage = '';
      s.backgroundColor = rgba(color, 1);
      s.backgroundBlendMode = '';
    } else if (isWhite(color)) {
      s.backgroundImage = url;
      s.backgroundColor = '';
      s.backgroundBlendMode = '';
      s.maskImage = s.webkitMaskImage = '';
    } else {
      // A tint multiplies the picture; the mask keeps the picture's own transparency.
      s.backgroundImage = url;
      s.backgroundColor = rgba(color, 1);
      s.backgroundBlendMode = 'multiply';
      s.maskImage = s.webkitMaskImage = url;
    }
    const size = preserve ? 'contain' : '100% 100%';
    s.backgroundSize = size;
    s.maskSize = s.webkitMaskSize = size;
    s.opacity = color[3] >= 1 ? '' : String(Math.max(0, color[3]));
    s.clipPath = fillClip(method, fill);
  }

  setText(text, size, color, align, bold) {
    const t = this.textElement();
    t.hidden = (this.kinds & Kind.Text) === 0;
    if (t.textContent !== text) t.textContent = text;
    const s = t.style;
    s.fontSize = `${size}px`;
    s.color = rgba(color);
    s.textAlign = ALIGN[align] ?? 'center';
    s.justifyContent = JUSTIFY[align] ?? 'center';
    s.fontWeight = bold ? '700' : '';
    // The drop shadow lifts light text off the table; dark text sits on light art without one.
    const luma = 0.3 * color[0] + 0.59 * color[1] + 0.11 * color[2];
    s.textShadow = luma < 0.5 ? 'none' : '';
  }

  setButton(interactable, label) {
    if (!(this.kinds & Kind.Button)) return;
    this.el.disabled = !interactable;
    if (this.el.getAttribute('aria-label') !== label) this.el.setAttribute('aria-label', label);
  }

  setInput(text, placeholder, limit, interactable, numeric = false) {
    const input = this.inputElement();
    input.hidden = (this.kinds & Kind.Input) === 0;
    // Only when it differs, so the caret stays where the player put it.
    if (input.value !== text) input.value = text;
    input.placeholder = placeholder;
    if (limit > 0) input.maxLength = limit;
    else input.removeAttribute('maxlength');
    input.disabled = !interactable;
    // The number pad on phones for digits; the text itself is whatever the player typed.
    input.inputMode = numeric ? 'numeric' : 'text';
    input.setAttribute('aria-label', placeholder || 'Text');
    this.fitInputFont();
  }

  setVideo(clip, playing) {
    const v = this.videoElement();
    v.hidden = (this.kinds & Kind.Video) === 0;
    v.dataset.clip = clip;
    v.classList.toggle('playing', playing);
  }

  setHidden(hidden) {
    if (this.hidden === hidden) return;
    this.hidden = hidden;
    this.el.style.display = hidden ? 'none' : '';
  }
}

function readLoop(reader) {
  const kind = reader.u8();
  if (kind === LoopKind.None) return null;
  const phase = reader.f32();
  const pivot = [reader.f32(), reader.f32()];
  const steps = [];
  for (let n = reader.u8(); n > 0; n--) {
    const seconds = reader.f32();
    const from = [reader.f32(), reader.f32()];
    const to = [reader.f32(), reader.f32()];
    steps.push({ seconds, from, to, easeOut: reader.u8() !== 0 });
  }
  if (kind !== LoopKind.Fade && kind !== LoopKind.Scale) throw new RangeError(`unknown loop kind ${kind}`);
  return { kind, phase, pivot, steps };
}

export class DomRenderer {
  // stage: the element the nodes go in; onPress(id), onType(id, text) and onSubmit(id) (Enter
  // in a text field) reach the game.
  // ownAspect: the pictures whose art says itself how it fills a box (see artUrl).
  // resolve(file) gives where a file of the build lies (its content-hashed name).
  constructor(stage, { onPress, onType, onSubmit = () => {}, artBase = 'art/', resolve = (f) => f, ownAspect = [] }) {
    this.resolve = resolve;
    this.stage = stage;
    this.onPress = onPress;
    this.onType = onType;
    this.onSubmit = onSubmit;
    this.artBase = artBase;
    this.ownAspect = new Set(ownAspect);
    this.views = new Map();
    this.loops = new LoopSheet();
  }

  // A picture the game does not ask to keep its shape fills its box, as the engine means it;
  // an SVG would keep its own shape inside any box unless told otherwise.
  artUrl(picture, preserve = false) {
    const file = this.resolve(`${this.artBase}${picture}.svg`);
    return preserve || this.ownAspect.has(picture) ? file : `${file}#svgView(preserveAspectRatio(none))`;
  }

  get size() {
    return this.views.size;
  }

  // Whether the screen shows a button the player can press now.
  tappable() {
    for (const v of this.views.values())
      if (!v.hidden && v.kinds & Kind.Button && !v.el.disabled && v.el.style.display !== 'none') return true;
    return false;
  }

  // The addresses of the pictures shown now (to wait for them before loading less urgent things).
  pictureUrls() {
    const urls = new Set();
    for (const v of this.views.values()) {
      const { picture, preserve } = v.image;
      if (!v.hidden && picture && PICTURE_NAME.test(picture)) urls.add(this.artUrl(picture, preserve).split('#')[0]);
    }
    return [...urls];
  }

  // Applies one frame's diff from reader (see the game's DisplayDiffWriter).
  apply(reader) {
    for (let n = reader.u32(); n > 0; n--) {
      const id = reader.u32();
      const gone = reader.u8() !== 0;
      const view = this.views.get(id);
      if (!view) continue;
      if (gone) {
        view.el.remove();
        this.views.delete(id);
      } else {
        view.setHidden(true);
      }
    }
    for (let n = reader.u32(); n > 0; n--) {
      const id = reader.u32();
      const fields = reader.u16();
      let view = this.views.get(id);
      let kinds = view ? view.kinds : 0;
      if (fields & Field.Kinds) kinds = reader.u8();
      if (!view || (view.kinds & Kind.Button) !== (kinds & Kind.Button)) view = this.replace(id, kinds, view);
      else if (fields & Field.Kinds) view.setKinds(kinds);
      view.setHidden(false);
      if (fields & Field.Order) view.el.style.zIndex = String(reader.u32());
      if (fields & Field.Box) {
        const w = reader.f32();
        const h = reader.f32();
        view.setBox(w, h, [reader.f32(), reader.f32(), reader.f32(), reader.f32(), reader.f32(), reader.f32()]);
      }
      if (fields & Field.Alpha) view.setAlpha(reader.f32());
      if (fields & Field.Image) {
        const picture = reader.str();
        const color = reader.color();
        const fill = reader.f32();
        const method = reader.u8();
        const preserve = reader.u8() !== 0;
        view.setImage(picture, color, fill, method, preserve);
      }
      if (fields & Field.Text) {
        const text = reader.str();
        const size = reader.f32();
        const color = reader.color();
        const align = reader.u8();
        const bold = reader.u8() !== 0;
        view.setText(text, size, color, align, bold);
      }
      if (fields & Field.Button) {
        const interactable = reader.u8() !== 0;
        view.setButton(interactable, reader.str());
      }
      if (fields & Field.Input) {
        const text = reader.str();
        const placeholder = reader.str();
        const limit = reader.i32();
        const interactable = reader.u8() !== 0;
        view.setInput(text, placeholder, limit, interactable, reader.u8() !== 0);
      }
      if (fields & Field.Video) {
        const clip = reader.str();
        view.setVideo(clip, reader.u8() !== 0);
      }
      if (fields & Field.Loop) view.setLoop(readLoop(reader));
    }
  }

  // A node that becomes (or stops being) a button needs another element; it takes over
  // everything the old one showed.
  replace(id, kinds, old) {
    const view = new NodeView(id, kinds, this);
    if (old) {
      view.el.style.cssText = old.el.style.cssText;
      for (const child of [...old.el.children]) view.el.append(child);
      Object.assign(view, { img: old.img, textEl: old.textEl, input: old.input, video: old.video });
      Object.assign(view, { width: old.width, height: old.height, matrix: old.matrix, hidden: old.hidden, alpha: old.alpha, loop: old.loop });
      old.el.replaceWith(view.el);
      view.setKinds(kinds);
    } else {
      this.stage.append(view.el);
      view.setKinds(kinds);
    }
    this.views.set(id, view);
    return view;
  }
}
