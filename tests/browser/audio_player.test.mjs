// The page's WebAudio player against a stand-in audio context: what it does with the game's
// audio commands before and after the browser lets sound start.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { WebAudioPlayer } from '../../web/audio.mjs';
import { AudioOp, WireReader } from '../../web/wire.mjs';

class FakeParam {
  constructor(value) {
    this.value = value;
  }
}

class FakeNode {
  constructor(ctx, kind) {
    this.ctx = ctx;
    this.kind = kind;
    this.outputs = [];
    this.gain = new FakeParam(1);
    this.playbackRate = new FakeParam(1);
    this.started = null;
    this.stopped = false;
  }
  connect(to) {
    this.outputs.push(to);
  }
  disconnect() {
    this.outputs = [];
  }
  start(when = 0, offset = 0) {
    this.started = { when, offset };
    this.ctx.started.push(this);
  }
  stop() {
    this.stopped = true;
  }
}

class FakeContext {
  static last = null;
  constructor() {
    this.state = 'suspended';
    this.currentTime = 0;
    this.destination = { kind: 'destination' };
    this.started = [];
    FakeContext.last = this;
  }
  resume() {
    this.state = 'running';
    return Promise.resolve();
  }
  createGain() {
    return new FakeNode(this, 'gain');
  }
  createBufferSource() {
    return new FakeNode(this, 'source');
  }
  decodeAudioData(data) {
    return Promise.resolve({ duration: 4, bytes: data.byteLength });
  }
}

const fetched = [];
globalThis.AudioContext = FakeContext;
globalThis.fetch = async (url) => {
  fetched.push(url);
  return { ok: !url.includes('missing'), status: 404, arrayBuffer: async () => new ArrayBuffer(16) };
};

// Writes audio commands in the game's wire layout.
function commands(list) {
  const bytes = [];
  const u8 = (v) => bytes.push(v & 0xff);
  const u32 = (v) => [0, 8, 16, 24].forEach((s) => u8(v >>> s));
  const f32 = (v) => new Uint8Array(new Float32Array([v]).buffer).forEach(u8);
  const str = (s) => {
    const b = new TextEncoder().encode(s);
    u32(b.length);
    b.forEach(u8);
  };
  u32(list.length);
  for (const c of list) {
    u8(AudioOp[c.op]);
    u32(c.source);
    if (c.op === 'Play') {
      str(c.clip);
      u8(c.loop ? 1 : 0);
      f32(c.volume ?? 1);
      f32(c.pitch ?? 1);
    } else if (c.op === 'OneShot') {
      str(c.clip);
      f32(c.volume ?? 1);
      f32(c.pitch ?? 1);
    } else if (c.op === 'SetVolume' || c.op === 'SetPitch') {
      f32(c.value);
    } else if (c.op === 'SetMute') {
      u8(c.value ? 1 : 0);
    }
  }
  return new WireReader(new Uint8Array(bytes).buffer, 0, bytes.length);
}

const settle = () => new Promise((ok) => setTimeout(ok, 0));
const mainNodes = (ctx) => ctx.started.filter((n) => n.loop !== undefined && n.loop);

let player;
beforeEach(() => {
  fetched.length = 0;
  FakeContext.last = null;
  player = new WebAudioPlayer({ onProblem: () => {} });
});

test('music asked for before the first gesture starts when sound is allowed', async () => {
  player.apply(commands([{ op: 'Play', source: 1, clip: 'music', loop: true, volume: 0.5 }]));
  player.apply(commands([{ op: 'OneShot', source: 2, clip: 'tap' }]));
  assert.equal(FakeContext.last, null, 'no audio context before a gesture');
  player.unlock();
  await settle();
  await settle();
  const ctx = FakeContext.last;
  const music = mainNodes(ctx);
  assert.equal(music.length, 1);
  assert.equal(music[0].started.offset, 0);
  assert.equal(music[0].outputs[0].gain.value, 0.5, 'at its volume');
  assert.equal(ctx.started.length, 1, 'the missed one-shot stays missed');
  assert.deepEqual(fetched, ['sound/music.wav']);
});

test('clips come in the format the browser decodes', async () => {
  const opus = new WebAudioPlayer({ format: 'opus', onProblem: () => {} });
  opus.preload(['music', 'tap']);
  await settle();
  assert.deepEqual(fetched, ['sound/music.opus', 'sound/tap.opus']);
  fetched.length = 0;
  new WebAudioPlayer({ format: 'mp3', onProblem: () => {} }).preload(['tap']);
  await settle();
  assert.deepEqual(fetched, ['sound/tap.wav'], 'an unknown format falls back to WAV');
});

test('mute silences music and one-shots, and unmuting brings back the volume before it', async () => {
  player.unlock();
  await settle();
  player.apply(commands([{ op: 'OneShot', source: 1, clip: 'put' }])); // loads the clip
  player.apply(commands([{ op: 'Play', source: 1, clip: 'music', loop: true, volume: 0.75 }]));
  await settle();
  await settle();
  player.apply(commands([{ op: 'SetMute', source: 1, value: true }, { op: 'SetVolume', source: 1, value: 0 }]));
  const s = player.sources.get(1);
  assert.equal(s.muteGain.gain.value, 0);
  player.apply(commands([{ op: 'OneShot', source: 1, clip: 'put', volume: 0.5 }]));
  const shot = FakeContext.last.started.at(-1);
  assert.equal(shot.outputs[0].outputs[0], s.muteGain, 'one-shots go through the mute');
  player.apply(commands([{ op: 'SetMute', source: 1, value: false }]));
  assert.equal(s.muteGain.gain.value, 1);
  assert.equal(s.gain.gain.value, 0.75, 'the volume a muted source reported as 0 is kept');
});

test('pause resumes where it stood; stop also ends the one-shots', async () => {
  player.unlock();
  await settle();
  player.apply(commands([{ op: 'Play', source: 3, clip: 'music', loop: true }]));
  await settle();
  await settle();
  const ctx = FakeContext.last;
  ctx.currentTime = 1.5;
  player.apply(commands([{ op: 'Pause', source: 3 }]));
  assert.equal(mainNodes(ctx)[0].stopped, true);
  ctx.currentTime = 9;
  player.apply(commands([{ op: 'Unpause', source: 3 }]));
  assert.equal(mainNodes(ctx)[1].started.offset, 1.5);

  player.apply(commands([{ op: 'OneShot', source: 3, clip: 'music', volume: 1 }]));
  const shot = ctx.started.at(-1);
  player.apply(commands([{ op: 'Stop', source: 3 }]));
  assert.equal(shot.stopped, true);
  assert.equal(mainNodes(ctx)[1].stopped, true);
  assert.equal(player.sources.get(3).playing, false);
});

test('clip names that are not plain names are never fetched', async () => {
  player.unlock();
  await settle();
  player.apply(commands([{ op: 'Play', source: 1, clip: '../secret', loop: true }]));
  player.apply(commands([{ op: 'OneShot', source: 1, clip: 'a/b' }]));
  await settle();
  assert.deepEqual(fetched, []);
});

test('an unknown command is an error, not a silent skip', () => {
  const reader = new WireReader(new Uint8Array([1, 0, 0, 0, 99, 1, 0, 0, 0]).buffer, 0, 9);
  assert.throws(() => player.apply(reader), /unknown audio command 99/);
});

test('a released source stops, leaves the graph and is forgotten; finished clips leave it too', async () => {
  player.unlock();
  await settle();
  player.apply(commands([{ op: 'Play', source: 4, clip: 'music', loop: true }, { op: 'Play', source: 5, clip: 'put' }]));
  await settle();
  await settle();
  const ctx = FakeContext.last;
  const [music, put] = ctx.started;
  put.onended();
  assert.deepEqual(put.outputs, [], 'a clip that ran to its end is disconnected');
  player.apply(commands([{ op: 'OneShot', source: 4, clip: 'music' }]));
  const shot = ctx.started.at(-1);
  const { gain, muteGain } = player.sources.get(4);
  player.apply(commands([{ op: 'Release', source: 4 }, { op: 'Release', source: 99 }]));
  assert.equal(music.stopped, true);
  assert.equal(shot.stopped, true);
  assert.deepEqual([gain.outputs, muteGain.outputs], [[], []], 'its gains leave the graph');
  assert.deepEqual([...player.sources.keys()], [5], 'only the source still alive is kept');
  // Many objects with sounds come and go (a table's seats, match after match): none stays.
  for (let id = 100; id < 600; id++) player.apply(commands([{ op: 'OneShot', source: id, clip: 'put' }, { op: 'Release', source: id }]));
  assert.equal(player.sources.size, 1);
});
