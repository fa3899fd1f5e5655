// Plays the game's audio sources with WebAudio. The game says what each source does (see its
// AudioCommandBuffer); this keeps each source's state so that a sound asked for before the
// browser allows audio (before the first tap or key) starts when it does, if it still should.

import { AudioOp } from './wire.mjs';

const CLIP_NAME = /^[A-Za-z0-9_-]{1,64}$/;

class SourceState {
  constructor() {
    this.clip = '';
    this.loop = false;
    this.volume = 1;
    this.pitch = 1;
    this.mute = false;
    this.playing = false;
    this.paused = false;
    this.offset = 0; // seconds into the clip where a paused main clip resumes
    this.node = null;
    this.startedAt = 0;
    this.gain = null; // the main clip's volume
    this.muteGain = null; // silences the main clip and the one-shots together
    this.shots = new Set();
  }
}

// Ogg Opus where the browser decodes it (a tenth of the bytes, and the loop stays seamless:
// Opus says exactly where its samples start and end); the WAV clips elsewhere.
export function preferredFormat() {
  try {
    const probe = globalThis.Audio ? new globalThis.Audio() : null;
    return probe && probe.canPlayType('audio/ogg; codecs=opus') !== '' ? 'opus' : 'wav';
  } catch {
    return 'wav';
  }
}

export class WebAudioPlayer {
  // resolve(file) gives where a file of the build lies (its content-hashed name).
  constructor({ soundBase = 'sound/', format = preferredFormat(), resolve = (f) => f, onProblem = () => {} } = {}) {
    this.soundBase = soundBase;
    this.resolve = resolve;
    this.format = format === 'opus' ? 'opus' : 'wav';
    this.onProblem = onProblem;
    this.ctx = null;
    this.sources = new Map();
    this.fetched = new Map(); // clip -> Promise<ArrayBuffer>
    this.buffers = new Map(); // clip -> AudioBuffer once decoded
    this.decoding = new Map();
    this.plays = new Map(); // clip -> main plays asked for, for a look from the console or a test
  }

  get unlocked() {
    return this.ctx !== null && this.ctx.state === 'running';
  }

  // Fetches the clips ahead of need; decoding waits for the audio context. Returns the
  // fetches, to wait for them.
  preload(clips) {
    return clips.map((clip) => this.fetchClip(clip)).filter(Boolean);
  }

  // Called from a user gesture: the browser lets audio start only then.
  unlock() {
    if (!this.ctx) {
      const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
      if (!Context) return;
      try {
        this.ctx = new Context();
      } catch (e) {
        this.onProblem(`audio: no audio context (${e})`);
        return;
      }
    }
    if (this.ctx.state === 'suspended') {
      this.ctx.resume().then(() => this.resumeSources(), () => {});
    } else {
      this.resumeSources();
    }
  }

  // Silent while the page is out of sight (the game does not run then either).
  setHidden(hidden) {
    if (!this.ctx) return;
    if (hidden) this.ctx.suspend().catch(() => {});
    else this.ctx.resume().then(() => this.resumeSources(), () => {});
  }

  // Sources that should be sounding start now: their looping clips from the start.
  resumeSources() {
    for (const s of this.sources.values()) {
      if (s.playing && !s.paused && s.loop && !s.node) this.startMain(s);
    }
  }

  fetchClip(clip) {
    if (!CLIP_NAME.test(clip)) return null;
    let p = this.fetched.get(clip);
    if (!p) {
      p = fetch(this.resolve(`${this.soundBase}${clip}.${this.format}`))
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`HTTP ${r.status}`))))
        .catch((e) => {
          this.onProblem(`audio: could not load ${clip}: ${e.message || e}`);
          return null;
        });
      this.fetched.set(clip, p);
    }
    return p;
  }

  // The decoded clip, or null while it is on its way (then `then` runs when it arrives).
  buffer(clip, then) {
    const ready = this.buffers.get(clip);
    if (ready) return ready;
    if (!this.ctx || !CLIP_NAME.test(clip)) return null;
    if (!this.decoding.has(clip)) {
      const p = this.fetchClip(clip)
        .then((data) => (data ? this.ctx.decodeAudioData(data.slice(0)) : null))
        .then((decoded) => {
          if (decoded) this.buffers.set(clip, decoded);
          return decoded;
        })
        .catch((e) => {
          this.onProblem(`audio: could not decode ${clip}: ${e.message || e}`);
          return null;
        });
      this.decoding.set(clip, p);
    }
    if (then) this.decoding.get(clip).then((b) => b && then(b));
    return null;
  }

  source(id) {
    let s = this.sources.get(id);
    if (!s) {
      s = new SourceState();
      this.sources.set(id, s);
    }
    return s;
  }

  // The gain chain of a source, made once the context exists.
  chain(s) {
    if (!s.gain) {
      s.muteGain = this.ctx.createGain();
      s.muteGain.gain.value = s.mute ? 0 : 1;
      s.muteGain.connect(this.ctx.destination);
      s.gain = this.ctx.createGain();
      s.gain.gain.value = s.volume;
      s.gain.connect(s.muteGain);
    }
  }

  startMain(s) {
    if (!this.unlocked) return;
    const clip = s.clip;
    const b = this.buffer(clip, () => {
      // Still wanted once it arrived?
      if (s.clip === clip && s.playing && !s.paused && !s.node) this.startMain(s);
    });
    if (!b) return;
    this.chain(s);
    const node = this.ctx.createBufferSource();
    node.buffer = b;
    node.loop = s.loop;
    node.playbackRate.value = s.pitch;
    node.connect(s.gain);
    const offset = s.loop ? s.offset % b.duration : Math.min(s.offset, b.duration);
    node.onended = () => {
      if (s.node === node) s.node = null;
      node.disconnect();
    };
    node.start(0, offset);
    s.node = node;
    s.startedAt = this.ctx.currentTime - offset / (s.pitch || 1);
  }

  stopMain(s) {
    if (!s.node) return;
    const node = s.node;
    s.node = null;
    try {
      node.stop();
    } catch (e) {
      // already ended
    }
    node.disconnect();
  }

  oneShot(s, clip, volume, pitch) {
    if (!this.unlocked || volume <= 0) return;
    const b = this.buffer(clip, null);
    if (!b) return; // a late effect is worse than none
    this.chain(s);
    const gain = this.ctx.createGain();
    gain.gain.value = volume;
    gain.connect(s.muteGain);
    const node = this.ctx.createBufferSource();
    node.buffer = b;
    node.playbackRate.value = pitch;
    node.connect(gain);
    node.onended = () => {
      s.shots.delete(node);
      gain.disconnect();
    };
    s.shots.add(node);
    node.start();
  }

  // Applies one frame's commands from reader.
  apply(reader) {
    for (let n = reader.u32(); n > 0; n--) {
      const op = reader.u8();
      const id = reader.u32();
      if (op === AudioOp.Release) {
        this.release(id);
        continue;
      }
      const s = this.source(id);
      switch (op) {
        case AudioOp.Play: {
          const clip = reader.str();
          const loop = reader.u8() !== 0;
          const volume = reader.f32();
          const pitch = reader.f32();
          this.stopMain(s);
          this.plays.set(clip, (this.plays.get(clip) ?? 0) + 1);
          Object.assign(s, { clip, loop, pitch, playing: true, paused: false, offset: 0 });
          this.setVolume(s, volume);
          this.startMain(s);
          break;
        }
        case AudioOp.OneShot: {
          const clip = reader.str();
          const volume = reader.f32();
          this.oneShot(s, clip, volume, reader.f32());
          break;
        }
        case AudioOp.Pause:
          if (s.playing && !s.paused) {
            s.paused = true;
            if (s.node && this.ctx) s.offset = (this.ctx.currentTime - s.startedAt) * (s.pitch || 1);
            this.stopMain(s);
          }
          break;
        case AudioOp.Unpause:
          if (s.paused) {
            s.paused = false;
            this.startMain(s);
          }
          break;
        case AudioOp.Stop:
          this.stopAll(s);
          break;
        case AudioOp.SetVolume:
          this.setVolume(s, reader.f32());
          break;
        case AudioOp.SetMute:
          s.mute = reader.u8() !== 0;
          if (s.muteGain) s.muteGain.gain.value = s.mute ? 0 : 1;
          break;
        case AudioOp.SetPitch:
          s.pitch = reader.f32();
          if (s.node) s.node.playbackRate.value = s.pitch;
          break;
        default:
          throw new RangeError(`unknown audio command ${op}`);
      }
    }
  }

  stopAll(s) {
    s.playing = false;
    s.paused = false;
    s.offset = 0;
    this.stopMain(s);
    for (const shot of s.shots) {
      try {
        shot.stop();
      } catch (e) {
        // already ended
      }
    }
    s.shots.clear();
  }

  // The game's source is gone: its sounds stop and its state and gain nodes go with it.
  release(id) {
    const s = this.sources.get(id);
    if (!s) return;
    this.sources.delete(id);
    this.stopAll(s);
    if (s.gain) s.gain.disconnect();
    if (s.muteGain) s.muteGain.disconnect();
    s.gain = s.muteGain = null;
  }

  setVolume(s, volume) {
    // A muted source reports its volume as 0; the volume it comes back to is the one before.
    if (s.mute && volume === 0) return;
    s.volume = Math.min(1, Math.max(0, volume));
    if (s.gain) s.gain.gain.value = s.volume;
  }
}
