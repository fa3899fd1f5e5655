// When the page's next frame runs. A shown page runs on the browser's animation frames while
// something moves, and rests while nothing does: no frames at all until the game's next due
// time (a timer, a timed step) or until wake() (a tap, a key, the room socket, a resize). The
// frame a rest ends with runs on a timer, not an animation frame: most of them change nothing
// on the screen (a heartbeat's answer, a timer label's same second), and an animation frame
// makes the browser run its whole rendering pipeline for it; a frame that does change the
// screen is painted all the same, and the frames after it run on animation frames again. A
// hidden page gets no animation frames (the browser stops them there), so it runs on a timer
// instead, and a room match with its heartbeats goes on. That timer is a dedicated worker's
// when the host has one (hiddenTimer): the browser lets a hidden page's own timers fire once
// a second at best and, after a minute in the background, once a minute, while a worker's
// keep their pace. Exactly one request is pending at any time: a change of visibility or a
// wake drops the pending one and asks the right kind, so the loop never runs twice over.
//
// `frame(now)` runs one frame at `now` (ms, the animation frame's timestamp or the clock's
// time for a timer) and returns false to stop the loop for good, a number of ms to rest for
// (see RestPolicy), or anything else to run on at the screen's pace. `loop.rested` tells the
// frame whether it follows a rest or a hidden timer, when more than a screen frame's time may
// have passed on purpose, and `loop.restedMs` how long that wait was meant to be: a timer that
// fires much later than asked (a phone that slept) brings time the game did not agree to skip.

export const HIDDEN_FRAME_MS = 50;
// The longest a hidden page waits between frames, resting or not.
export const MAX_HIDDEN_MS = 1000;
// How late a rest's timer may fire on a busy phone and still bring its whole time to the game.
export const REST_LATE_MS = 100;

export class FrameLoop {
  // host: { requestAnimationFrame, cancelAnimationFrame, setTimeout, clearTimeout,
  //         hidden() -> bool, now() -> ms, hiddenTimer?: { setTimeout, clearTimeout } }
  constructor(host, frame, hiddenFrameMs = HIDDEN_FRAME_MS) {
    this.host = host;
    this.frame = frame;
    this.hiddenFrameMs = hiddenFrameMs;
    this.animationRequest = 0;
    this.timerRequest = 0;
    this.timerHost = null;
    this.resting = false;
    this.restMs = 0;
    this.stopped = false;
    this.rested = false;
    this.restedMs = 0;
    this.sinceRest = false;  // a rest or a hidden spell began since the last frame
    this.waitMs = 0;  // the longest wait asked for since the last frame
    this.prompt = false;  // the next frame runs at once, on a timer (a wake ended the rest)
    // How the frames ran, for a look from the console and for the benchmark.
    this.counts = { animation: 0, timer: 0 };
  }

  start() {
    if (!this.stopped && !this.pending()) this.schedule();
  }

  // The page's visibility changed: the pending request gives way to the right kind.
  visibilityChanged() {
    if (this.stopped || !this.pending()) return;
    this.cancel();
    this.restMs = 0;
    this.sinceRest = true;
    this.schedule();
  }

  // Before something from outside reaches the game: a resting loop runs its frame for the
  // time it rested first, so that what comes next lands at its own moment of the game's
  // clock, not back where the rest began.
  catchUp() {
    if (this.stopped || !this.resting) return;
    this.cancel();
    this.run(this.host.now());
  }

  // Something from outside may have changed the game: a resting loop runs again now.
  wake() {
    if (this.stopped || !this.resting) return;
    this.cancel();
    this.restMs = 0;
    this.prompt = true;
    this.schedule();
  }

  stop() {
    this.stopped = true;
    this.cancel();
  }

  pending() {
    return this.animationRequest !== 0 || this.timerRequest !== 0;
  }

  schedule() {
    const h = this.host;
    const prompt = this.prompt;
    this.prompt = false;
    if (h.hidden()) {
      const ms = Math.min(MAX_HIDDEN_MS, Math.max(this.hiddenFrameMs, this.restMs));
      this.resting = this.restMs > 0;
      this.sinceRest = true;
      this.waitMs = Math.max(this.waitMs, MAX_HIDDEN_MS);  // a hidden page's timers may come late
      this.after(h.hiddenTimer ?? h, ms);
    } else if (this.restMs > 0) {
      this.resting = true;
      this.sinceRest = true;
      this.waitMs = Math.max(this.waitMs, this.restMs);
      this.after(h, this.restMs);
    } else if (prompt) {
      this.resting = false;
      this.after(h, 0);
    } else {
      this.resting = false;
      this.animationRequest = h.requestAnimationFrame((now) => {
        this.animationRequest = 0;
        this.counts.animation++;
        this.run(now);
      });
    }
  }

  after(timers, ms) {
    this.timerHost = timers;
    this.timerRequest = timers.setTimeout(() => {
      this.timerRequest = 0;
      this.counts.timer++;
      this.run(this.host.now());
    }, ms);
  }

  run(now) {
    if (this.stopped) return;
    this.resting = false;
    this.rested = this.sinceRest;
    this.restedMs = this.rested ? this.waitMs : 0;
    this.sinceRest = false;
    this.waitMs = 0;
    const result = this.frame(now);
    if (result === false) {
      this.stopped = true;
      return;
    }
    this.restMs = typeof result === 'number' && result > 0 ? result : 0;
    if (!this.stopped && !this.pending()) this.schedule();
  }

  cancel() {
    if (this.animationRequest !== 0) this.host.cancelAnimationFrame(this.animationRequest);
    if (this.timerRequest !== 0) this.timerHost.clearTimeout(this.timerRequest);
    this.animationRequest = this.timerRequest = 0;
    this.resting = false;
  }
}

// When a shown page may rest: after a few frames in a row that changed nothing on the page,
// until the game's next due time, never longer than MAX_REST_MS (everything of the game that
// counts time says when it is next due: its timers, timed steps, animations, sounds and the
// room link's heartbeat; the cap bounds what a step might count without saying so). A change
// made by the frame that ends a rest (a timer label's next second, a socket's news) is a step,
// not a motion, once the frame after it changes nothing: one quiet frame then is enough.
export const QUIET_FRAMES = 4;
export const MAX_REST_MS = 10000;
// Sooner than this the next animation frame serves as well.
export const MIN_REST_MS = 24;

export class RestPolicy {
  constructor() {
    this.quiet = 0;
  }

  // After a frame: true to run on at the screen's pace, or the ms to rest for. `rested`: the
  // frame ended a rest.
  next(changed, dueSeconds, rested = false) {
    if (changed) {
      this.quiet = rested && this.quiet >= QUIET_FRAMES - 1 ? QUIET_FRAMES - 1 : 0;
      return true;
    }
    if (++this.quiet < QUIET_FRAMES) return true;
    const ms = dueSeconds === Infinity ? Infinity : dueSeconds * 1000;  // NaN: unknown, no rest
    if (!(ms >= MIN_REST_MS)) return true;
    return Math.min(ms, MAX_REST_MS);
  }
}

// A timer that keeps its pace while the page is hidden: a dedicated worker's setTimeout, its
// firings posted back to the page. Null where workers are not available.
export function workerTimer(WorkerImpl = globalThis.Worker, blobOf = (text) => URL.createObjectURL(new Blob([text], { type: 'text/javascript' }))) {
  if (typeof WorkerImpl !== 'function') return null;
  const source = `const timers = new Map();
onmessage = (e) => {
  const [op, id, ms] = e.data;
  if (op === 'set') timers.set(id, setTimeout(() => { timers.delete(id); postMessage(id); }, ms));
  else { clearTimeout(timers.get(id)); timers.delete(id); }
};`;
  let worker;
  try {
    worker = new WorkerImpl(blobOf(source));
  } catch {
    return null;
  }
  const callbacks = new Map();
  let nextId = 1;
  worker.onmessage = (e) => {
    const f = callbacks.get(e.data);
    callbacks.delete(e.data);
    if (f) f();
  };
  return {
    setTimeout(f, ms) {
      const id = nextId++;
      callbacks.set(id, f);
      worker.postMessage(['set', id, ms]);
      return id;
    },
    clearTimeout(id) {
      if (!callbacks.delete(id)) return;
      worker.postMessage(['clear', id]);
    },
  };
}
