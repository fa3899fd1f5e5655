// The page's frame loop through a page that is shown, hidden and shown again, on a fake
// browser whose animation frames, timers, visibility and clock the test moves by hand. With
// the page's own pacer in front, as in main.mjs: the game time handed to the game adds up to
// the time that passed, so only the game's own cap on one frame's step can drop any.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FrameLoop, HIDDEN_FRAME_MS } from '../../web/frame_loop.mjs';
import { FramePacer } from '../../web/frame_pacer.mjs';

// The game's cap on the browser time of one frame (FrameDriver::kMaxWallStep).
const MAX_WALL_STEP = 0.1;

// A browser that runs nothing by itself: advance() moves the clock and fires what is due,
// animation frames on the screen's beat only while the page shows, timers no more often than
// `timerFloorMs` allows (a browser throttles a hidden page's timers).
class FakeBrowser {
  constructor({ hz = 60, start = 1000 } = {}) {
    this.time = start;
    this.frameMs = 1000 / hz;
    this.nextVsync = start + this.frameMs;
    this.isHidden = false;
    this.timerFloorMs = 0;
    this.animations = new Map();
    this.timers = new Map();
    this.ids = 0;
    this.log = [];
  }

  host() {
    return {
      requestAnimationFrame: (f) => this.animations.set(++this.ids, f) && this.ids,
      cancelAnimationFrame: (id) => this.animations.delete(id),
      setTimeout: (f, ms) => this.timers.set(++this.ids, { f, at: this.time + Math.max(ms, this.timerFloorMs) }) && this.ids,
      clearTimeout: (id) => this.timers.delete(id),
      hidden: () => this.isHidden,
      now: () => this.time,
    };
  }

  pending() {
    return this.animations.size + this.timers.size;
  }

  // Runs everything due up to `time + ms`, in time order.
  advance(ms) {
    const end = this.time + ms;
    for (;;) {
      const timer = [...this.timers.entries()].sort((x, y) => x[1].at - y[1].at)[0];
      const timerAt = timer ? timer[1].at : Infinity;
      let vsync = Infinity;
      if (!this.isHidden && this.animations.size > 0) {
        while (this.nextVsync <= this.time) this.nextVsync += this.frameMs;
        vsync = this.nextVsync;
      }
      const next = Math.min(vsync, timerAt);
      if (next > end) break;
      this.time = next;
      if (next === vsync) {
        this.nextVsync += this.frameMs;
        const due = [...this.animations.values()];
        this.animations.clear();
        for (const f of due) {
          this.log.push({ kind: 'animation', at: next });
          f(next);
        }
      } else {
        this.timers.delete(timer[0]);
        this.log.push({ kind: 'timer', at: next });
        timer[1].f();
      }
    }
    this.time = end;
  }

  setHidden(hidden, loop) {
    this.isHidden = hidden;
    loop.visibilityChanged();
  }

  take() {
    const log = this.log;
    this.log = [];
    return log;
  }
}

// A loop with the page's pacer in front of a game that records the time of each frame it ran.
function page(browser) {
  const pacer = new FramePacer();
  const game = { frames: [], seconds: 0 };
  let ticks = 0;
  const loop = new FrameLoop(browser.host(), (now) => {
    ticks++;
    const dt = pacer.frame(now);
    if (dt === null) return true;
    game.frames.push({ at: now, dt });
    game.seconds += dt;
    return true;
  });
  pacer.frame(browser.time);
  loop.start();
  return { loop, game, ticks: () => ticks };
}

const kinds = (log) => new Set(log.map((e) => e.kind));

test('shown, hidden, shown again: animation frames, then timer frames, then animation frames', () => {
  const browser = new FakeBrowser({ hz: 60 });
  const { loop, game } = page(browser);

  browser.advance(1000);
  const shown = browser.take();
  assert.deepEqual(kinds(shown), new Set(['animation']), 'a shown page runs on animation frames only');
  assert.ok(shown.length >= 59 && shown.length <= 60, `${shown.length} animation frames in a second`);
  assert.equal(browser.pending(), 1);

  browser.setHidden(true, loop);
  assert.equal(browser.animations.size, 0, 'the animation frame asked for is dropped');
  assert.equal(browser.timers.size, 1);
  const before = game.frames.length;
  browser.advance(1000);
  const hidden = browser.take();
  assert.deepEqual(kinds(hidden), new Set(['timer']), 'a hidden page runs on its timer only');
  assert.equal(hidden.length, 1000 / HIDDEN_FRAME_MS);
  const hiddenFrames = game.frames.slice(before);
  assert.equal(hiddenFrames.length, hidden.length, 'every timer frame runs a game frame');
  for (const f of hiddenFrames) assert.ok(Math.abs(f.dt - HIDDEN_FRAME_MS / 1000) < 0.02, `a timer frame carries ${f.dt} s`);

  browser.setHidden(false, loop);
  assert.equal(browser.timers.size, 0, 'the timer is dropped');
  assert.equal(browser.animations.size, 1);
  browser.advance(1000);
  const back = browser.take();
  assert.deepEqual(kinds(back), new Set(['animation']), 'shown again: animation frames only');
  assert.ok(back.length >= 59 && back.length <= 60, `${back.length} animation frames, one loop, not two`);

  const wall = (game.frames.at(-1).at - 1000) / 1000;
  assert.ok(Math.abs(game.seconds - wall) < 1e-9, `game ${game.seconds} s for ${wall} s`);
});

test('the game time through the background adds up to the time that passed', () => {
  // How often the browser lets a hidden page's timers fire: as asked, once a second (a
  // background tab), once a minute (a long-hidden one).
  for (const floorMs of [0, 1000, 60000]) {
    const browser = new FakeBrowser({ hz: 60 });
    const { loop, game } = page(browser);
    browser.advance(500);
    browser.timerFloorMs = floorMs;
    browser.setHidden(true, loop);
    browser.advance(180000);
    browser.timerFloorMs = 0;
    browser.setHidden(false, loop);
    browser.advance(500);
    const label = `timers at least ${floorMs} ms apart`;
    const wall = (game.frames.at(-1).at - 1000) / 1000;
    assert.ok(Math.abs(game.seconds - wall) < 1e-6, `${label}: game ${game.seconds} s for ${wall} s`);
    const gap = Math.max(floorMs, HIDDEN_FRAME_MS) / 1000;
    const hidden = game.frames.filter((f) => f.at > 1500 && f.at <= 181500);
    assert.equal(hidden.length, Math.floor(180 / gap), label);
    for (const f of hidden) assert.ok(Math.abs(f.dt - gap) < 0.02, `${label}: a timer frame carries ${f.dt} s`);
    // The game caps one frame's step: at 50 ms nothing is lost; a throttled timer's frames
    // lose what they carry beyond the cap (the game clock slows, it never jumps).
    if (floorMs === 0) assert.ok(game.frames.every((f) => f.dt <= MAX_WALL_STEP), 'no frame over the cap');
  }
});

test('visibility flapping never leaves two requests, nor none', () => {
  const browser = new FakeBrowser({ hz: 60 });
  const { loop, ticks } = page(browser);
  const flips = [true, true, false, false, true, false, true, true, false];
  for (const hidden of flips) {
    browser.setHidden(hidden, loop);
    assert.equal(browser.pending(), 1, `after hidden=${hidden}`);
    assert.equal(hidden ? browser.timers.size : browser.animations.size, 1, `the right kind after hidden=${hidden}`);
    browser.advance(7);
    assert.equal(browser.pending(), 1);
  }
  // Ten shown seconds after it all: one loop's worth of frames.
  const before = ticks();
  browser.advance(10000);
  assert.ok(ticks() - before <= 601, `${ticks() - before} frames in ten seconds`);
});

test('a frame that stops the loop ends it for good', () => {
  const browser = new FakeBrowser({ hz: 60 });
  let left = 3;
  const loop = new FrameLoop(browser.host(), () => --left > 0);
  loop.start();
  browser.advance(1000);
  assert.equal(left, 0);
  assert.equal(browser.pending(), 0);
  browser.setHidden(true, loop);
  browser.setHidden(false, loop);
  loop.start();
  assert.equal(browser.pending(), 0, 'neither a change of visibility nor a start wakes it');

  const stopped = new FrameLoop(browser.host(), () => true);
  stopped.start();
  stopped.stop();
  assert.equal(browser.pending(), 0, 'stop drops the pending request');
});
