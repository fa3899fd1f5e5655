// The page's frame pacing, driven with explicit animation-frame timestamps: at most 60 game
// frames a second on any screen, none skipped on a 60 Hz screen that jitters, and the game
// time handed out adds up to the time that passed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FramePacer } from '../../web/frame_pacer.mjs';

// Animation-frame timestamps of a screen at `hz` for `seconds`, each off by up to jitterMs
// (a fixed small generator, so every run sees the same times).
function screen(hz, seconds, jitterMs = 0, seed = 7) {
  let s = seed;
  const rand = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
  const times = [];
  for (let i = 0; i <= hz * seconds; i++) times.push(1000 + (i * 1000) / hz + (rand() * 2 - 1) * jitterMs);
  return times;
}

function run(times) {
  const pacer = new FramePacer();
  const ran = [];
  let gameSeconds = 0;
  for (const t of times) {
    const dt = pacer.frame(t);
    if (dt === null) continue;
    ran.push(t);
    gameSeconds += dt;
  }
  return { ran, gameSeconds };
}

// The most game frames in any window of one second.
function busiestSecond(ran) {
  let most = 0;
  for (let i = 0, j = 0; i < ran.length; i++) {
    while (ran[i] - ran[j] >= 1000) j++;
    most = Math.max(most, i - j + 1);
  }
  return most;
}

test('game frames per second on screens of every refresh rate', () => {
  const cases = [
    { hz: 60, jitter: 0, min: 600, max: 601 },
    { hz: 60, jitter: 1.5, min: 600, max: 601 },  // a jittering 60 Hz screen loses no frame
    { hz: 90, jitter: 0.5, min: 540, max: 601 },
    { hz: 120, jitter: 0, min: 600, max: 601 },
    { hz: 120, jitter: 1, min: 595, max: 601 },
    { hz: 144, jitter: 0.5, min: 540, max: 601 },
    { hz: 240, jitter: 0.3, min: 590, max: 601 },
    { hz: 30, jitter: 0, min: 300, max: 301 },    // a slow screen runs every frame it gets
  ];
  for (const c of cases) {
    const { ran, gameSeconds } = run(screen(c.hz, 10, c.jitter));
    const label = `${c.hz} Hz, jitter ${c.jitter} ms: ${ran.length} frames`;
    assert.ok(ran.length >= c.min && ran.length <= c.max, label);
    assert.ok(busiestSecond(ran) <= 61, `${label}, busiest second ${busiestSecond(ran)}`);
    // The game clock follows the wall clock: the skipped animation frames' time is not lost.
    const wall = (ran[ran.length - 1] - ran[0]) / 1000;
    assert.ok(Math.abs(gameSeconds - wall) < 1e-9, `${label}: game ${gameSeconds} s, wall ${wall} s`);
  }
});

test('a 120 Hz screen runs every second animation frame', () => {
  const pacer = new FramePacer();
  const pattern = screen(120, 0.1).map((t) => pacer.frame(t) !== null);
  assert.deepEqual(pattern, [true, false, true, false, true, false, true, false, true, false, true, false, true]);
});

test('after a stall the schedule restarts instead of catching up in a burst', () => {
  const pacer = new FramePacer();
  for (const t of screen(120, 1)) pacer.frame(t);
  // Five seconds in the background, then 120 Hz again.
  const back = screen(120, 1).map((t) => t + 6000);
  const dts = back.map((t) => pacer.frame(t)).filter((dt) => dt !== null);
  assert.ok(dts[0] > 4.9, 'the first frame back carries the time away (the game caps it)');
  assert.ok(dts.length <= 61, `${dts.length} frames in the second after the stall`);
  assert.ok(dts.slice(1).every((dt) => dt > 0.016 && dt < 0.0175), 'then one frame every sixtieth of a second');
});

test('timestamps that are not numbers or go backwards run nothing odd', () => {
  const pacer = new FramePacer();
  assert.equal(pacer.frame(1000), 0);
  assert.equal(pacer.frame(Number.NaN), null);
  assert.equal(pacer.frame(990), null);
  assert.ok(Math.abs(pacer.frame(1016.7) - 0.0167) < 1e-9);
});

test('how long a frame off the screen beat waits for the next game frame', () => {
  const pacer = new FramePacer();
  assert.equal(pacer.msUntilNext(1000), 1, 'before the first frame: at once');
  pacer.frame(1000);
  const cases = [
    { now: 1000, wait: 15 },   // right after a frame: the interval less the tolerance
    { now: 1003, wait: 12 },
    { now: 1010.5, wait: 5 },
    { now: 1014.6, wait: 1 },
    { now: 1016.7, wait: 1 },  // due already: as soon as may be
    { now: 5000, wait: 1 },
    { now: NaN, wait: 1 },
  ];
  for (const { now, wait } of cases) assert.equal(pacer.msUntilNext(now), wait, `at ${now}`);
  // What it says is enough: a frame at now + wait runs.
  for (const now of [1000, 1003, 1010.5]) {
    const p = new FramePacer();
    p.frame(1000);
    assert.equal(p.frame(now + p.msUntilNext(now) - 0.001 - 1), null, `just before, from ${now}`);
    const q = new FramePacer();
    q.frame(1000);
    assert.notEqual(q.frame(now + q.msUntilNext(now)), null, `from ${now}`);
  }
});
