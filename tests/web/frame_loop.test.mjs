// The page's frame loop through a page that is shown, hidden and shown again, on a fake
// browser whose animation frames, timers, visibility and clock the test moves by hand. With
// the page's own pacer in front, as in main.mjs: the game time handed to the game adds up to
// the time that passed, so only the game's own cap on one frame's step can drop any.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FrameLoop, HIDDEN_FRAME_MS, MAX_HIDDEN_MS, MAX_REST_MS, MIN_REST_MS, QUIET_FRAMES, RestPolicy, workerTimer } from '../../web/frame_loop.mjs';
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
    this.outside = [];  // { at, f }: what comes from outside the page (a socket's message)
    this.ids = 0;
    this.log = [];
  }

  // Something from outside reaches the page `ms` from now.
  deliver(ms, f) {
    this.outside.push({ at: this.time + ms, f });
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
      const news = this.outside.reduce((first, e) => (!first || e.at < first.at ? e : first), null);
      const next = Math.min(vsync, timerAt, news ? news.at : Infinity);
      if (next > end) break;
      this.time = next;
      if (news && next === news.at) {
        this.outside.splice(this.outside.indexOf(news), 1);
        this.log.push({ kind: 'outside', at: next });
        news.f();
      } else if (next === vsync) {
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

// A game that says, frame by frame, whether it changed anything and when it is next due, as
// the page's tick does with the RestPolicy in front. `script(seconds)` gives { changed, due }
// for the game time `seconds`.
function restingPage(browser, script, host = browser.host()) {
  const pacer = new FramePacer();
  const policy = new RestPolicy();
  const game = { frames: [], seconds: 0 };
  const loop = new FrameLoop(host, (now) => {
    const dt = pacer.frame(now);
    if (dt === null) return loop.rested ? pacer.msUntilNext(now) : true;
    game.seconds += dt;
    game.frames.push({ at: now, dt, rested: loop.rested });
    const { changed, due } = script(game.seconds);
    return policy.next(changed, due, loop.rested);
  });
  pacer.frame(browser.time);
  loop.start();
  return { loop, game };
}

test('a shown page with nothing moving rests until the game is due, then has all the time that passed', () => {
  const browser = new FakeBrowser({ hz: 60 });
  // Still, except a timer label turning at every whole second.
  const { game } = restingPage(browser, (t) => ({ changed: false, due: Math.ceil(t + 1e-9) - t }));
  browser.advance(10000);
  const log = browser.take();
  assert.ok(log.length < 10 * (QUIET_FRAMES + 2), `${log.length} frames in ten still seconds`);
  assert.ok(log.some((e) => e.kind === 'timer'), 'it rests on a timer');
  const wall = (game.frames.at(-1).at - 1000) / 1000;
  assert.ok(Math.abs(game.seconds - wall) < 1e-9, `game ${game.seconds} s for ${wall} s`);
  // It wakes on each second's mark: a frame lands within a screen frame after every one.
  for (let s = 1; s < 10; s++) {
    const after = game.frames.find((f) => game.frames.indexOf(f) > 0 && (f.at - 1000) / 1000 >= s - 1e-9);
    assert.ok(after && (after.at - 1000) / 1000 - s < 0.02, `a frame right after second ${s}`);
  }
  assert.ok(game.frames.filter((f) => f.rested).every((f) => f.dt <= MAX_REST_MS / 1000 + 0.02), 'no rest longer than the cap');
});

test('while something moves, or for a few frames after, a shown page runs every screen frame', () => {
  const browser = new FakeBrowser({ hz: 60 });
  let moving = true;
  restingPage(browser, () => ({ changed: moving, due: moving ? 0 : Infinity }));
  browser.advance(1000);
  assert.deepEqual(kinds(browser.take()), new Set(['animation']));
  moving = false;
  browser.advance(1000);
  const still = browser.take();
  assert.equal(still.length, QUIET_FRAMES, 'the quiet frames, the last asking for a rest');
  assert.equal(browser.timers.size, 1);
  // Nothing due at all: it rests for the longest it may, again and again.
  browser.advance(MAX_REST_MS * 3);
  assert.equal(browser.take().length, 3);
});

test('a wake ends a rest at once, on a timer; a visibility change at the next animation frame', () => {
  const browser = new FakeBrowser({ hz: 60 });
  const { loop, game } = restingPage(browser, () => ({ changed: false, due: 30 }));
  browser.advance(200);
  browser.take();
  assert.equal(browser.timers.size, 1, 'resting');
  const restTimer = [...browser.timers.keys()][0];
  const before = game.frames.length;
  loop.wake();
  assert.equal(browser.animations.size, 0, 'no animation frame for it');
  assert.deepEqual([...browser.timers.values()].map((t) => t.at), [browser.time], 'the next frame is asked for now');
  assert.ok(!browser.timers.has(restTimer), 'the rest is dropped');
  browser.advance(0);
  assert.equal(game.frames.length, before + 1);
  assert.equal(browser.take().map((e) => e.kind).join(), 'timer');
  assert.equal(game.frames.at(-1).rested, true, 'the frame after a rest has the time it rested');
  assert.ok(game.frames.at(-1).dt > 0.1);
  loop.wake();
  assert.equal(browser.pending(), 1, 'a wake of a running loop changes nothing');
  browser.advance(500);
  browser.setHidden(true, loop);
  assert.equal(browser.timers.size, 1);
  browser.setHidden(false, loop);
  assert.equal(browser.animations.size, 1, 'shown again: a frame at once, the rest forgotten');
});

test('a hidden page runs on the worker timer at its steady pace, resting at most a second', () => {
  const browser = new FakeBrowser({ hz: 60 });
  browser.timerFloorMs = 60000;  // the page's own timers: once a minute, as long hidden
  const worker = new Map();
  let ids = 0;
  const hiddenTimer = {
    setTimeout: (f, ms) => worker.set(++ids, { f, at: browser.time + ms }) && ids,
    clearTimeout: (id) => worker.delete(id),
  };
  const host = { ...browser.host(), hiddenTimer };
  let state = { changed: true, due: 0 };
  const { loop, game } = restingPage(browser, () => state, host);
  browser.setHidden(true, loop);
  assert.equal(browser.timers.size, 0, 'the page timer is not used');
  assert.equal(worker.size, 1);
  const fire = (until) => {
    for (;;) {
      const [id, t] = [...worker.entries()].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
      if (!t || t.at > until) return;
      worker.delete(id);
      browser.time = t.at;
      t.f();
    }
  };
  const start = browser.time;
  fire(start + 10000);
  const hidden = game.frames.filter((f) => f.at > start);
  assert.ok(hidden.length >= 10000 / HIDDEN_FRAME_MS - 2, `${hidden.length} frames at the steady pace`);
  assert.ok(hidden.every((f) => f.rested), 'every hidden frame has the time since the last');
  // Still, due in 0.2 s at every frame: it rests that long between frames.
  state = { changed: false, due: 0.2 };
  const still = browser.time;
  fire(still + 10000);
  const spaced = game.frames.filter((f) => f.at > still);
  assert.ok(spaced.length >= 48 && spaced.length <= 50 + QUIET_FRAMES, `${spaced.length} frames due every 0.2 s`);
  state = { changed: false, due: Infinity };
  const later = browser.time;
  fire(later + 10000);
  const resting = game.frames.filter((f) => f.at > later);
  assert.ok(resting.length >= 10000 / MAX_HIDDEN_MS - 1 && resting.length <= 10000 / MAX_HIDDEN_MS + QUIET_FRAMES, `${resting.length} frames resting`);
  assert.ok(resting.every((f) => f.dt <= MAX_HIDDEN_MS / 1000 + 1e-9), 'at least once a second');
});

test('the rest policy: quiet frames first, then the due time, capped; soon enough is no rest', () => {
  const policy = new RestPolicy();
  for (let i = 1; i < QUIET_FRAMES; i++) assert.equal(policy.next(false, 5), true, `quiet frame ${i}`);
  assert.equal(policy.next(false, 0.5), 500);
  assert.equal(policy.next(false, 60), MAX_REST_MS);
  assert.equal(policy.next(false, Infinity), MAX_REST_MS);
  assert.equal(policy.next(false, MIN_REST_MS / 2000), true);
  assert.equal(policy.next(false, NaN), true);
  assert.equal(policy.next(true, 5), true, 'a change starts the count again');
  assert.equal(policy.next(false, 5), true);
});

test('the worker timer posts its firings back; without workers there is none', () => {
  const posted = [];
  class FakeWorker {
    constructor(url) {
      this.url = url;
      FakeWorker.last = this;
    }
    postMessage(m) {
      posted.push(m);
    }
  }
  const timer = workerTimer(FakeWorker, () => 'blob:timer');
  let fired = 0;
  const id = timer.setTimeout(() => fired++, 250);
  assert.deepEqual(posted.at(-1), ['set', id, 250]);
  FakeWorker.last.onmessage({ data: id });
  FakeWorker.last.onmessage({ data: id });
  assert.equal(fired, 1, 'each firing once');
  const other = timer.setTimeout(() => fired++, 10);
  timer.clearTimeout(other);
  assert.deepEqual(posted.at(-1), ['clear', other]);
  FakeWorker.last.onmessage({ data: other });
  assert.equal(fired, 1, 'a cleared timer never fires');
  assert.equal(workerTimer(undefined), null);
  assert.equal(workerTimer(class { constructor() { throw new Error('blocked'); } }, () => 'x'), null);
});

test('before an input reaches the game, a resting page runs the frame for the time it rested', () => {
  const browser = new FakeBrowser({ hz: 60 });
  let tapped = false;
  const { loop, game } = restingPage(browser, () => ({ changed: tapped, due: 30 }));
  browser.advance(200);
  assert.equal(browser.timers.size, 1, 'resting');
  const before = game.frames.length;
  browser.time += 640;  // a tap comes 0.64 s into the rest
  loop.catchUp();
  assert.equal(game.frames.length, before + 1, 'one frame, at once');
  const caught = game.frames.at(-1);
  assert.equal(caught.at, browser.time);
  assert.equal(caught.rested, true);
  const wall = (caught.at - 1000) / 1000;
  assert.ok(Math.abs(game.seconds - wall) < 1e-9, 'the game is at the moment of the tap');
  tapped = true;  // the tap shows
  loop.wake();
  assert.equal(browser.pending(), 1, 'then the tap\'s own frame');
  assert.equal(browser.timers.size, 1, 'on a timer, the rest dropped');
  const tapAt = browser.time;
  browser.advance(40);
  const next = game.frames.at(-1);
  assert.ok(next.at > tapAt && next.dt < 0.04, `which carries only the time since (${next.dt} s)`);
  const count = game.frames.length;
  loop.catchUp();
  assert.equal(game.frames.length, count, 'a loop that is not resting runs nothing extra');
  assert.equal(browser.pending(), 1);
});

test('a still screen whose heartbeat is answered: no animation frame, a game frame or two for each', () => {
  // A connected phone on a still screen: nothing due but the heartbeat a second, sent by the
  // frame that ends a rest, its answer some ms later (the page's socket runs catchUp and wake
  // for it).
  for (const answerMs of [1, 3, 12, 40]) {
    const browser = new FakeBrowser({ hz: 60 });
    let loop = null;
    let heartbeats = 0;
    let lastBeat = 0;
    const page = restingPage(browser, (t) => {
      if (t - lastBeat >= 1 && !browser.outside.length) {
        heartbeats++;
        lastBeat = t;
        browser.deliver(answerMs, () => {
          loop.catchUp();
          loop.wake();
        });
      }
      return { changed: false, due: lastBeat + 1 - t };
    });
    loop = page.loop;
    browser.advance(1000);  // the quiet frames and the first rest
    browser.take();
    const from = page.game.frames.length;
    const start = browser.time;
    const beats = heartbeats;
    browser.advance(10000);
    const label = `answered after ${answerMs} ms`;
    const kindsSeen = kinds(browser.take());
    assert.ok(!kindsSeen.has('animation'), `${label}: no animation frame (${[...kindsSeen]})`);
    const frames = page.game.frames.slice(from);
    const answered = heartbeats - beats;
    assert.ok(answered >= 9 && answered <= 10, `${label}: ${answered} heartbeats in ten seconds`);
    // The heartbeat's frame, then the answer's; an answer later than a screen frame first has
    // the game catch up to its moment, in a frame of its own.
    const each = answerMs < 1000 / 60 - 2 ? 2 : 3;
    assert.ok(frames.length <= each * answered + 1, `${label}: ${frames.length} game frames for ${answered} heartbeats`);
    for (let i = 1; i < frames.length; i++) {
      assert.ok(frames[i].at - frames[i - 1].at >= 1000 / 60 - 2, `${label}: no two game frames closer than the pacer allows`);
    }
    const wall = (frames.at(-1).at - 1000) / 1000;
    assert.ok(Math.abs(page.game.seconds - wall) < 1e-9, `${label}: game ${page.game.seconds} s for ${wall} s`);
    assert.ok(frames.at(-1).at - start > 9000);
  }
});

test('a timer label that turns each second: the frame that turns it and one more, then a rest', () => {
  const browser = new FakeBrowser({ hz: 60 });
  // The label shows the whole seconds left: the frame that ends each second's rest changes it.
  let shown = null;
  const { game } = restingPage(browser, (t) => {
    const label = Math.floor(t + 1e-9);
    const changed = label !== shown;
    shown = label;
    return { changed, due: label + 1 - t };
  });
  browser.advance(1500);
  browser.take();
  const from = game.frames.length;
  browser.advance(10000);
  const frames = game.frames.slice(from);
  assert.ok(frames.length <= 2 * 10 + 1, `${frames.length} game frames in ten seconds`);
  for (let s = 2; s <= 11; s++) {
    const turn = frames.find((f) => (f.at - 1000) / 1000 >= s - 1e-9);
    assert.ok(turn && (turn.at - 1000) / 1000 - s < 0.02, `second ${s} shows on time`);
    assert.equal(turn.rested, true, `second ${s} ends a rest`);
  }
  const wall = (game.frames.at(-1).at - 1000) / 1000;
  assert.ok(Math.abs(game.seconds - wall) < 1e-9, `game ${game.seconds} s for ${wall} s`);
});

test('the rest policy after a frame that ended a rest: one quiet frame, unless the page was moving', () => {
  // Each case: the frames [changed, rested] before, then the frames that must not rest yet.
  const cases = [
    { name: 'a rested change at rest', before: [], frames: [[true, true]], runOn: 1 },
    { name: 'a rested change while moving', before: [[true, false]], frames: [[true, true]], runOn: QUIET_FRAMES },
    { name: 'a change that ended no rest', before: [], frames: [[true, false]], runOn: QUIET_FRAMES },
    { name: 'a rested change, then a moving one', before: [], frames: [[true, true], [true, false]], runOn: QUIET_FRAMES },
    { name: 'two rested changes in a row', before: [], frames: [[true, true], [true, true]], runOn: 1 },
  ];
  for (const c of cases) {
    const policy = new RestPolicy();
    for (let i = 0; i < QUIET_FRAMES; i++) policy.next(false, 5);  // the page rests
    for (const [changed, rested] of c.before) policy.next(changed, 5, rested);
    for (const [changed, rested] of c.frames) assert.equal(policy.next(changed, 5, rested), true, `${c.name}: a change runs on`);
    let quiet = 0;
    while (policy.next(false, 5) === true) quiet++;
    assert.equal(quiet + 1, c.runOn, `${c.name}: quiet frames until the rest`);
  }
});

test('the loop counts its runs by what brought them', () => {
  const browser = new FakeBrowser({ hz: 60 });
  let moving = true;
  const { loop } = restingPage(browser, () => ({ changed: moving, due: moving ? 0 : Infinity }));
  browser.advance(1000);
  const shown = browser.take();
  assert.deepEqual(loop.counts, { animation: shown.length, timer: 0 });
  moving = false;
  browser.advance(500 + 3 * MAX_REST_MS);  // the quiet frames, then three rests as long as a rest may be
  const log = shown.concat(browser.take());
  assert.deepEqual(loop.counts, {
    animation: log.filter((e) => e.kind === 'animation').length,
    timer: log.filter((e) => e.kind === 'timer').length,
  });
  assert.equal(loop.counts.timer, 3, 'three rests');
});

test('a frame knows how long the wait before it was meant to be: a timer that comes late says so', () => {
  const browser = new FakeBrowser({ hz: 60 });
  const { loop, game } = restingPage(browser, () => ({ changed: false, due: 2 }));
  browser.advance(200);  // the quiet frames, then a rest of two seconds
  assert.equal(game.frames.at(-1).rested, false);
  assert.equal(loop.restedMs, 0, 'a frame on the screen\'s pace waited for nothing');
  for (const t of browser.timers.values()) t.at += 60000;  // the phone slept a minute
  browser.advance(63000);
  const woke = game.frames.find((f) => f.rested);
  assert.ok(woke.dt > 60, `the frame after it comes a minute late (${woke.dt} s)`);
  assert.equal(loop.restedMs, 2000, 'and knows it meant to wait two seconds');
  // A wake in the middle of a rest: the wait meant is still the rest's.
  browser.advance(game.frames.at(-1).at + 500 - browser.time);
  loop.wake();
  browser.advance(0);
  assert.equal(loop.restedMs, 2000);
  assert.ok(Math.abs(game.frames.at(-1).dt - 0.5) < 1e-9, `${game.frames.at(-1).dt} s`);
  // Hidden: the wait meant is at least a hidden page's longest, whose timers may come late.
  browser.setHidden(true, loop);
  browser.advance(HIDDEN_FRAME_MS);
  assert.equal(loop.restedMs, 2000, 'the first hidden frame ends the rest asked before');
  browser.advance(MAX_HIDDEN_MS);
  assert.equal(loop.restedMs, MAX_HIDDEN_MS);
});
