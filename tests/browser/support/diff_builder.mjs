// Writes display diffs in the game's wire layout (DisplayDiffWriter), for renderer tests.
import { Field } from '../../../web/wire.mjs';

export class DiffBuilder {
  constructor() {
    this.bytes = [];
    this.removed = [];
    this.changed = [];
  }
  remove(id, gone) {
    this.removed.push({ id, gone });
    return this;
  }
  // node: { id, kinds?, order?, box?: [w, h, a, b, c, d, e, f], alpha?, image?: {picture, color, fill, method,
  // preserve}, text?: {text, size, color, align, bold}, button?: {interactable, label}, input?: {text,
  // placeholder, limit, interactable}, video?: {clip, playing}, loop?: {kind, phase, pivot, steps: [{seconds,
  // from: [x, y], to: [x, y], easeOut}]} (kind 0: no loop) }
  node(n) {
    this.changed.push(n);
    return this;
  }
  build() {
    const b = [];
    const u8 = (v) => b.push(v & 0xff);
    const u16 = (v) => [0, 8].forEach((s) => u8(v >>> s));
    const u32 = (v) => [0, 8, 16, 24].forEach((s) => u8(v >>> s));
    const f32 = (v) => new Uint8Array(new Float32Array([v]).buffer).forEach(u8);
    const str = (s) => {
      const e = new TextEncoder().encode(s);
      u32(e.length);
      e.forEach(u8);
    };
    u32(this.removed.length);
    for (const r of this.removed) {
      u32(r.id);
      u8(r.gone ? 1 : 0);
    }
    u32(this.changed.length);
    for (const n of this.changed) {
      let fields = 0;
      if (n.kinds !== undefined) fields |= Field.Kinds;
      if (n.order !== undefined) fields |= Field.Order;
      if (n.box) fields |= Field.Box;
      if (n.alpha !== undefined) fields |= Field.Alpha;
      if (n.image) fields |= Field.Image;
      if (n.text) fields |= Field.Text;
      if (n.button) fields |= Field.Button;
      if (n.input) fields |= Field.Input;
      if (n.video) fields |= Field.Video;
      if (n.loop) fields |= Field.Loop;
      u32(n.id);
      u16(fields);
      if (n.kinds !== undefined) u8(n.kinds);
      if (n.order !== undefined) u32(n.order);
      if (n.box) n.box.forEach(f32);
      if (n.alpha !== undefined) f32(n.alpha);
      if (n.image) {
        const i = n.image;
        str(i.picture ?? '');
        (i.color ?? [1, 1, 1, 1]).forEach(f32);
        f32(i.fill ?? 1);
        u8(i.method ?? 0);
        u8(i.preserve ? 1 : 0);
      }
      if (n.text) {
        const t = n.text;
        str(t.text);
        f32(t.size ?? 24);
        (t.color ?? [1, 1, 1, 1]).forEach(f32);
        u8(t.align ?? 0);
        u8(t.bold ? 1 : 0);
      }
      if (n.button) {
        u8(n.button.interactable ? 1 : 0);
        str(n.button.label);
      }
      if (n.input) {
        str(n.input.text);
        str(n.input.placeholder ?? '');
        u32(n.input.limit ?? 0);
        u8(n.input.interactable === false ? 0 : 1);
        u8(n.input.numeric ? 1 : 0);
      }
      if (n.video) {
        str(n.video.clip);
        u8(n.video.playing ? 1 : 0);
      }
      if (n.loop) {
        u8(n.loop.kind);
        if (n.loop.kind !== 0) {
          f32(n.loop.phase ?? 0);
          (n.loop.pivot ?? [0.5, 0.5]).forEach(f32);
          u8(n.loop.steps.length);
          for (const s of n.loop.steps) {
            f32(s.seconds);
            [...s.from, ...s.to].forEach(f32);
            u8(s.easeOut ? 1 : 0);
          }
        }
      }
    }
    return new Uint8Array(b);
  }
}
