// Paces the game's frames to at most 60 a second whatever the screen's refresh rate. Every
// engine frame sends that frame's calls to the room, so a 120 Hz phone left to the browser's
// animation frames would double its own traffic and that of everyone at its table.
//
// An animation frame runs a game frame when it comes no earlier than the due time less a small
// tolerance (a 60 Hz screen's frames jitter by a millisecond or so); the due time then moves on
// by one interval, so over any stretch no more than 60 a second run. After a stall (a tab back
// from the background) the schedule starts again from now instead of catching up in a burst.

export const FRAME_INTERVAL_MS = 1000 / 60;
const TOLERANCE_MS = 2;

export class FramePacer {
  constructor(intervalMs = FRAME_INTERVAL_MS) {
    this.intervalMs = intervalMs;
    this.due = null;
    this.last = null;
  }

  // The seconds of game time to run for an animation frame at `now` (ms), or null to skip it.
  frame(now) {
    if (!Number.isFinite(now)) return null;
    if (this.due === null) {
      this.due = now + this.intervalMs;
      this.last = now;
      return 0;
    }
    if (now < this.due - TOLERANCE_MS) return null;
    const dt = Math.max(0, now - this.last) / 1000;
    this.last = now;
    this.due += this.intervalMs;
    if (this.due < now) this.due = now + this.intervalMs;  // fell behind: no catching up
    return dt;
  }

  // How long after `now` (ms, at least 1) the next game frame may run: for a frame that is
  // not on the screen's beat (a wake's), which then waits on a timer instead.
  msUntilNext(now) {
    if (this.due === null || !Number.isFinite(now)) return 1;
    return Math.max(1, Math.ceil(this.due - TOLERANCE_MS - now));
  }
}
