// When the page's next frame runs. A shown page runs on the browser's animation frames; a
// hidden page gets none (the browser stops them there), so it runs on a timer instead, as
// often as the browser lets a hidden page's timers fire, and a room match with its heartbeats
// goes on. Exactly one request is pending at any time: a change of visibility drops the
// pending one and asks the other kind, so the loop never runs twice over.
//
// `frame(now)` runs one frame at `now` (ms, the animation frame's timestamp or the clock's
// time for a timer) and returns false to stop the loop for good.

export const HIDDEN_FRAME_MS = 50;

export class FrameLoop {
  // host: { requestAnimationFrame, cancelAnimationFrame, setTimeout, clearTimeout,
  //         hidden() -> bool, now() -> ms }
  constructor(host, frame, hiddenFrameMs = HIDDEN_FRAME_MS) {
    this.host = host;
    this.frame = frame;
    this.hiddenFrameMs = hiddenFrameMs;
    this.animationRequest = 0;
    this.timerRequest = 0;
    this.stopped = false;
  }

  start() {
    if (!this.stopped && !this.pending()) this.schedule();
  }

  // The page's visibility changed: the pending request gives way to the right kind.
  visibilityChanged() {
    if (this.stopped || !this.pending()) return;
    this.cancel();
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
    if (h.hidden()) {
      this.timerRequest = h.setTimeout(() => {
        this.timerRequest = 0;
        this.run(h.now());
      }, this.hiddenFrameMs);
    } else {
      this.animationRequest = h.requestAnimationFrame((now) => {
        this.animationRequest = 0;
        this.run(now);
      });
    }
  }

  run(now) {
    if (this.stopped) return;
    if (this.frame(now) === false) {
      this.stopped = true;
      return;
    }
    if (!this.stopped && !this.pending()) this.schedule();
  }

  cancel() {
    if (this.animationRequest !== 0) this.host.cancelAnimationFrame(this.animationRequest);
    if (this.timerRequest !== 0) this.host.clearTimeout(this.timerRequest);
    this.animationRequest = this.timerRequest = 0;
  }
}
